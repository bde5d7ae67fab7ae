#pragma once

#include "platform/x11/ScreenPermission.h"

// Any X client may read the screen, so nothing is ever refused or asked for.
class X11Permission final : public ScreenPermission {
public:
    static X11Permission& instance();

    bool preflight() const override { return true; }
    bool request() override { return true; }
    bool isDeclinedCapture(const std::exception&) const override { return false; }
    // Never reached: request() grants at once.
    void openPrivacySettings() override {}
};
