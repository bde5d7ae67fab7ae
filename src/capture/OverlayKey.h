#pragma once

#include <QtGlobal>

// The overlay's keys, by what they do.
enum class OverlayKey {
    escape,       // discard the drag, else cancel
    pickColor,    // the colour under the pointer
    wholeDisplay, // Return and keypad Enter
    toggleMode,   // Space: area <-> window
    other,
};

// C counts by its physical position (X key code 54, the key right of X on any layout), so it
// is found on Dvorak or AZERTY keyboards too; events without a key code (synthesised ones)
// fall back to the letter. The named keys are the same on every layout.
OverlayKey overlayKey(int qtKey, quint32 nativeScanCode);
