#pragma once

#include <QString>

// Whether the program opens when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    // Failures return false with the reason, in Spanish, in `error`.
    virtual bool enable(QString* error = nullptr) = 0;
    virtual bool disable(QString* error = nullptr) = 0;
};
