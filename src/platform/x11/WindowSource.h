#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// One managed top-level window that is on screen.
struct WindowInfo {
    quint32 id = 0;        // the client window
    quint32 frameId = 0;   // the window manager's frame around it, the client itself when undecorated
    QRect frame;           // native pixels of the root window, decorations included
    QString title;
    QString applicationName;
    std::optional<qint64> processId;
    bool normalLayer = true;   // a window a user would pick, not a dock, desktop, menu or notification
    int layer = 0;             // 1 above the ordinary windows: override-redirect or kept above
};

class WindowSource {
public:
    virtual ~WindowSource() = default;
    // Viewable windows, front-most first.
    virtual QList<WindowInfo> windows() = 0;
    // Every viewable top-level window, front-most first: also the override-redirect ones no
    // window manager lists (overlays, menus), each with its layer.
    virtual QList<WindowInfo> allWindows() { return windows(); }
};
