/*
 * Gives each error case its Spanish message; errorDescription() decodes the same UTF-8 bytes that
 * what() returns.
 */
#include "capture/CaptureError.h"

const char* CaptureError::what() const noexcept
{
    switch (m_case) {
    case noDisplay:
        return "No se encontró ninguna pantalla para capturar.";
    case permissionDenied:
        return "Vantrope necesita el permiso de Grabación de pantalla.";
    }
    return "";
}

QString CaptureError::errorDescription() const
{
    return QString::fromUtf8(what());
}
