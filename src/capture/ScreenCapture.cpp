#include "capture/ScreenCapture.h"

#include <QMessageBox>
#include <QPushButton>

namespace ScreenCapture {

bool hasPermission(const ScreenPermission& permission)
{
    return permission.preflight();
}

bool ensurePermission(ScreenPermission& permission)
{
    if (permission.preflight())
        return true;
    requestPermissionInteractive(permission);
    return false;
}

void requestPermissionInteractive(ScreenPermission& permission)
{
    if (permission.request())
        return;
    QMessageBox alert;
    alert.setText(QStringLiteral("Activa la Grabación de pantalla"));
    alert.setInformativeText(QStringLiteral(
        "Para capturar la pantalla, abre Ajustes del Sistema › Privacidad y seguridad › Grabación de "
        "pantalla y audio del sistema, y activa «Vantrope».\n\nDespués cierra y vuelve a abrir Vantrope."));
    QPushButton* open = alert.addButton(QStringLiteral("Abrir Ajustes del Sistema"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Ahora no"), QMessageBox::RejectRole);
    alert.setDefaultButton(open);
    alert.exec();
    if (alert.clickedButton() == open)
        permission.openPrivacySettings();
}

} // namespace ScreenCapture
