#pragma once

#include <QList>
#include <QRect>

#include <memory>
#include <optional>

class QWindow;

// One window of ours made invisible while the screen is read, without unmapping it: its frame
// (the window manager's, or the window itself when unmanaged) gets an empty shape. The window
// manager sees no change, so the window keeps its workspace, place, size, stacking and focus,
// and a dialog running its own event loop stays open. The old shape comes back when this object
// goes. GUI thread only.
class ConcealedWindow {
public:
    // Null when the window is not on screen (another workspace, minimised, embedded in a tray
    // host, no native window yet) or off X11.
    static std::unique_ptr<ConcealedWindow> conceal(const QWindow &window);
    ~ConcealedWindow();

    ConcealedWindow(const ConcealedWindow &) = delete;
    ConcealedWindow &operator=(const ConcealedWindow &) = delete;

private:
    ConcealedWindow(quint32 frame, std::optional<QList<QRect>> shape);

    quint32 m_frame;
    // The frame's own bounding shape, when it had one.
    std::optional<QList<QRect>> m_shape;
};
