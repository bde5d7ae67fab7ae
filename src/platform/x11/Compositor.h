#pragma once

// Whether a compositing manager blends translucent windows on the X screen the program runs
// on. Without one, transparent pixels of a window show black. Asked afresh on every call,
// since a compositor can start or stop at any time; false off X11 (offscreen, no display).
namespace Compositor {
bool isActive();
}
