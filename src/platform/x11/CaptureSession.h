#pragma once

#include "platform/x11/DisplaySource.h"
#include "platform/x11/Grabber.h"
#include "platform/x11/WindowSource.h"

#include <functional>
#include <memory>

// One connection to the display server, used by one capture operation on one thread.
class CaptureSession : public DisplaySource, public WindowSource, public Grabber {};

using SessionOpener = std::function<std::unique_ptr<CaptureSession>()>;
