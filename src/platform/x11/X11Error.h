#pragma once

#include <QString>

#include <stdexcept>

// A failure of the X server or of the connection to it, described for the user.
class X11Error final : public std::runtime_error {
public:
    // From an error reply of the X protocol.
    explicit X11Error(int protocolCode);
    // Without a protocol code (no server, missing extension, unusable session).
    explicit X11Error(const QString& description);

    int protocolCode() const { return m_code; }
    // The window vanished, was unmapped or resized between listing and reading it.
    bool isTransient() const;

private:
    int m_code = 0;
};
