#pragma once

#include "platform/x11/ScreenPermission.h"

#include <stdexcept>

// The error a refusing system gives when the user declined a capture.
struct DeclinedError : std::runtime_error {
    DeclinedError() : std::runtime_error("declined") {}
};

// A system that may refuse, and that may grant when asked.
class FakePermission final : public ScreenPermission {
public:
    bool granted = false;
    bool grantsOnRequest = false;
    int requests = 0;
    int settingsOpened = 0;

    bool preflight() const override { return granted; }
    bool request() override
    {
        ++requests;
        granted = granted || grantsOnRequest;
        return granted;
    }
    bool isDeclinedCapture(const std::exception& error) const override
    {
        return dynamic_cast<const DeclinedError*>(&error) != nullptr;
    }
    void openPrivacySettings() override { ++settingsOpened; }
};
