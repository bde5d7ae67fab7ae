/*
 * Turns protocol error codes into messages for the user and keeps the number, so that a caller can
 * tell a passing failure from a lasting one. An error made from a text alone keeps code 0, which
 * isTransient never accepts.
 */
#include "platform/x11/X11Error.h"

namespace {

// Codes of the core protocol's error replies.
constexpr int badWindow = 3;
// GetImage raises it, for one, when the area reaches outside the drawable.
constexpr int badMatch = 8;
constexpr int badDrawable = 9;

QString describe(int code)
{
    switch (code) {
    case badWindow:
    case badDrawable:
        return QStringLiteral("La ventana ya no existe.");
    case badMatch:
        return QStringLiteral("La ventana o la pantalla cambió durante la captura.");
    default:
        return QStringLiteral("El servidor X rechazó la petición (error %1).").arg(code);
    }
}

} // namespace

X11Error::X11Error(int protocolCode)
    : std::runtime_error(describe(protocolCode).toStdString()), m_code(protocolCode)
{
}

X11Error::X11Error(const QString& description) : std::runtime_error(description.toStdString()) {}

bool X11Error::isTransient() const
{
    return m_code == badWindow || m_code == badMatch || m_code == badDrawable;
}
