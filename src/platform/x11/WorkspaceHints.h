#pragma once

class QWindow;

// Window-manager hints Qt has no call for.
namespace WorkspaceHints {

// Asks the window manager to show the window on every workspace (EWMH sticky, desktop
// 0xFFFFFFFF). Call it once the native window exists, before showing it and again after:
// managers read the properties when they take the window on, and the messages later. Nothing
// happens off X11.
void showOnAllWorkspaces(QWindow *window);

} // namespace WorkspaceHints
