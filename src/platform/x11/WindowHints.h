#pragma once

class QWindow;

// Window-manager hints Qt has no call for.
namespace WindowHints {

// Puts the window on every virtual desktop (EWMH sticky). Call after the native window exists
// and before it is shown; does nothing off X11.
void showOnAllDesktops(QWindow *window);

} // namespace WindowHints
