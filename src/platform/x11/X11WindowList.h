#pragma once

#include "platform/x11/WindowSource.h"

class X11Connection;

// The window manager's managed windows (EWMH), front-most first.
namespace X11WindowList {

// Windows that vanish while they are read are left out; empty without an EWMH window manager.
QList<WindowInfo> read(X11Connection& x);

// The managed windows of read() and the viewable override-redirect children of the root, in the
// root's stacking order, front-most first; each carries its layer.
QList<WindowInfo> readAll(X11Connection& x);

} // namespace X11WindowList
