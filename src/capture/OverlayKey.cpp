/*
 * Maps a key event to an overlay action, named keys first.
 */
#include "capture/OverlayKey.h"

#include <Qt>

namespace {

constexpr quint32 physicalC = 54;

}

OverlayKey overlayKey(int qtKey, quint32 nativeScanCode)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        return OverlayKey::escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return OverlayKey::wholeDisplay;
    case Qt::Key_Space:
        return OverlayKey::toggleMode;
    default:
        break;
    }
    // A non-zero scan code decides alone: a key elsewhere that types C gives `other`.
    const bool isC = nativeScanCode != 0 ? nativeScanCode == physicalC : qtKey == Qt::Key_C;
    return isC ? OverlayKey::pickColor : OverlayKey::other;
}
