/*
 * Shows two states that live outside the settings, the login item and the screen permission, and
 * lets the user act on them. Both services are held by reference and must outlive the section.
 * After an action the section asks the service again and shows the answer, so a refused or failed
 * request leaves the controls on the actual state.
 */
#include "shell/preferences/GeneralSection.h"

#include "capture/ScreenCapture.h"
#include "platform/xdg/LoginItem.h"
#include "services/SymbolIcon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int symbolSide = 16;
const QColor granted(0x34, 0xC7, 0x59);
const QColor missing(0xFF, 0x95, 0x00);
const QColor errorRed(0xFF, 0x3B, 0x30);

} // namespace

GeneralSection::GeneralSection(LoginItem& loginItem, ScreenPermission& permission, QWidget* parent)
    : FormSection(QStringLiteral("General"), parent), m_loginItem(loginItem), m_permission(permission)
{
    // A click arrives here with the new state of the box and goes on to switchLoginItem.
    m_launchAtLogin = addToggle(QStringLiteral("Abrir al iniciar sesión"), [this](bool on) { switchLoginItem(on); });
    m_launchAtLogin->setObjectName(QStringLiteral("launchAtLogin"));
    // Setting the box from code emits no clicked signal, so showing the current state does not
    // switch the login item.
    m_launchAtLogin->setChecked(m_loginItem.isEnabled());

    m_loginError = new QLabel(this);
    m_loginError->setObjectName(QStringLiteral("loginError"));
    m_loginError->setFont(font(11));
    m_loginError->setWordWrap(true);
    QPalette red = m_loginError->palette();
    red.setColor(QPalette::WindowText, errorRed);
    m_loginError->setPalette(red);
    addRow(m_loginError);
    // The row has to be in the form before it can be hidden. It appears when a switch fails.
    setRowVisible(m_loginError, false);

    auto* permissionRow = new QWidget(this);
    auto* row = new QHBoxLayout(permissionRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_permissionIcon = new QLabel(permissionRow);
    m_permissionText = new QLabel(permissionRow);
    m_permissionText->setObjectName(QStringLiteral("permission"));
    m_grant = new QPushButton(QStringLiteral("Conceder…"), permissionRow);
    m_grant->setObjectName(QStringLiteral("grant"));
    connect(m_grant, &QPushButton::clicked, this, [this] {
        ScreenCapture::requestPermissionInteractive(m_permission);
        // The result of the request is not used; the permission is read again, so the row shows
        // what holds at that moment.
        refreshPermission();
    });
    row->addWidget(m_permissionIcon);
    row->addWidget(m_permissionText);
    row->addStretch();
    row->addWidget(m_grant);
    // Icon, text and button sit in one widget that fills a whole form row, with the stretch
    // pushing the button to the right.
    addRow(permissionRow);

    refreshPermission();
}

// Runs at the end of the constructor, after the grant button and each time the view is shown. It
// needs the three permission widgets to exist.
void GeneralSection::refreshPermission()
{
    const bool allowed = ScreenCapture::hasPermission(m_permission);
    const QString symbol = allowed ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("exclamationmark.triangle.fill");
    // The icon is made for the screen's pixel ratio at the time of the call: 16 logical pixels are
    // 32 device pixels at a ratio of 2.
    m_permissionIcon->setPixmap(QPixmap::fromImage(SymbolIcon::tinted(
        symbol, QSize(symbolSide, symbolSide), devicePixelRatioF(), allowed ? granted : missing)));
    m_permissionText->setText(allowed ? QStringLiteral("Permiso de Grabación de pantalla concedido")
                                      : QStringLiteral("Falta el permiso de Grabación de pantalla"));
    m_grant->setVisible(!allowed);
}

void GeneralSection::switchLoginItem(bool on)
{
    QString error;
    // The error text is used only when the call returns false. A later success clears the text and
    // hides the row again.
    const bool changed = on ? m_loginItem.enable(&error) : m_loginItem.disable(&error);
    m_loginError->setText(changed ? QString() : QStringLiteral("No se pudo cambiar: ") + error);
    setRowVisible(m_loginError, !changed);
    // The toggle ends on the real state, whatever was asked.
    m_launchAtLogin->setChecked(m_loginItem.isEnabled());
}
