#pragma once

#include "platform/x11/ConcealedWindow.h"

#include <memory>
#include <vector>

// Our own windows that are on screen (editors, toasts, thumbnail, pins, preferences, dialogs),
// made invisible while the displays are read so that no capture shows them. Each stays as it
// was for the window manager and for Qt: same workspace, place, size, stacking and focus, and an
// open dialog keeps what the user typed. Windows on other workspaces, minimised ones and the tray
// icon are not touched.
class HiddenWindows {
public:
    // GUI thread; hides them at once.
    HiddenWindows();

    // Nothing of ours was on screen: the screen needs no time to redraw.
    bool isEmpty() const { return m_windows.empty(); }
    // GUI thread.
    void showAgain() { m_windows.clear(); }

private:
    std::vector<std::unique_ptr<ConcealedWindow>> m_windows;
};
