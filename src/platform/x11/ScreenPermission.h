#pragma once

#include <exception>

// What the system says about reading the screen.
class ScreenPermission {
public:
    virtual ~ScreenPermission() = default;
    // Asks without prompting.
    virtual bool preflight() const = 0;
    // Asks the system to grant it, which may prompt; true when granted.
    virtual bool request() = 0;
    // Whether a failed capture means the user declined it.
    virtual bool isDeclinedCapture(const std::exception& error) const = 0;
    virtual void openPrivacySettings() = 0;
};
