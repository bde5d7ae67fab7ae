#pragma once

#include "platform/x11/ScreenPermission.h"
#include "platform/x11/X11Permission.h"

// Reading the screen: the permission, and the capture operations.
namespace ScreenCapture {

// Never prompts; safe on any thread.
bool hasPermission(const ScreenPermission& permission = X11Permission::instance());

// GUI thread. False whenever the permission was missing, even when the request just granted it,
// so that a capture never starts in the action that asked for it.
bool ensurePermission(ScreenPermission& permission = X11Permission::instance());

// GUI thread. Asks the system, then, when still refused, explains in a modal alert how to grant it.
void requestPermissionInteractive(ScreenPermission& permission = X11Permission::instance());

} // namespace ScreenCapture
