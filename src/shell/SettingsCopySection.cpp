/*
 * Builds a form row with a save button, a restore button and a menu for export, import and reset,
 * each wired to a slot that calls Settings and shows the outcome as a toast. The operations that
 * can fail fill an error string, which tell() appends to a prefix. Export, import and reset first
 * ask through m_dialogs, and without an answer they end with no change and no toast.
 */
#include "shell/SettingsCopySection.h"

#include "document/Palette.h"
#include "services/HUD.h"
#include "services/Settings.h"
#include "services/SymbolIcon.h"
#include "shell/PreferencesDialogs.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace {

// The toast of an operation's outcome: a failure gives the reason after its prefix.
void tell(bool succeeded, const QString& error, const QString& failurePrefix, const QString& success,
          const QString& successSymbol)
{
    if (succeeded)
        HUD::show(success, successSymbol);
    else
        HUD::show(failurePrefix + error, QStringLiteral("xmark.octagon"));
}

// The prominent look of the main action: white on the brand colour.
void makeProminent(QPushButton* button)
{
    // darker(120) divides the brightness by 1.2, so the button dims slightly while pressed.
    const QColor brand = Palette::brand();
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 6px; padding: 5px 12px; }"
                                         "QPushButton:pressed { background: %2; }")
                              .arg(brand.name(), brand.darker(120).name()));
}

} // namespace

SettingsCopySection::SettingsCopySection(Settings& settings, PreferencesDialogs& dialogs, QWidget* parent)
    : FormSection(QStringLiteral("Configuración"), parent), m_settings(settings), m_dialogs(dialogs)
{
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* save = new QPushButton(QStringLiteral("Guardar"), buttons);
    save->setObjectName(QStringLiteral("save"));
    // White, to match the label on the brand colour; the pixmap is rendered once, at the pixel
    // ratio the widget has during construction.
    save->setIcon(QIcon(QPixmap::fromImage(SymbolIcon::tinted(QStringLiteral("square.and.arrow.down"), QSize(16, 16),
                                                              devicePixelRatioF(), Qt::white))));
    makeProminent(save);
    connect(save, &QPushButton::clicked, this, &SettingsCopySection::saveCopy);

    m_restore = new QPushButton(QStringLiteral("Volver a la guardada"), buttons);
    m_restore->setObjectName(QStringLiteral("restore"));
    // Without a saved copy there is nothing to go back to; the first successful saveCopy() enables
    // the button later.
    m_restore->setEnabled(m_settings.hasSavedCopy());
    connect(m_restore, &QPushButton::clicked, this, &SettingsCopySection::restoreCopy);

    auto* more = new QPushButton(QStringLiteral("Más"), buttons);
    more->setObjectName(QStringLiteral("more"));
    // The button is the menu's parent because setMenu() does not take ownership.
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("Exportar a un archivo…"), this, &SettingsCopySection::exportSettings)
        ->setObjectName(QStringLiteral("export"));
    menu->addAction(QStringLiteral("Importar desde un archivo…"), this, &SettingsCopySection::importSettings)
        ->setObjectName(QStringLiteral("import"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Restablecer valores iniciales…"), this, &SettingsCopySection::reset)
        ->setObjectName(QStringLiteral("reset"));
    more->setMenu(menu);
    more->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    row->addWidget(save);
    row->addWidget(m_restore);
    // The stretch takes the spare width, which keeps the menu button apart from the other two, at
    // the far end of the row.
    row->addStretch();
    row->addWidget(more);
    addRow(buttons);

    setFooter(QStringLiteral("Los cambios se aplican al momento. «Guardar» crea una copia de tu configuración a la "
                             "que puedes volver cuando quieras; «Exportar» la lleva a un archivo para otro equipo."));
}

void SettingsCopySection::saveCopy()
{
    QString error;
    const bool saved = m_settings.saveCopy(&error);
    // A failed save leaves the button as it was, so it stays enabled if a copy existed before.
    if (saved)
        m_restore->setEnabled(true);
    tell(saved, error, QStringLiteral("No se pudo guardar: "), QStringLiteral("Configuración guardada"),
         QStringLiteral("checkmark.circle.fill"));
}

void SettingsCopySection::restoreCopy()
{
    QString error;
    // tell() takes `error` by reference and reads it only once the operation has returned, so it
    // sees the text written there whatever order the arguments are evaluated in. Passing it by
    // value would lose that guarantee, here and in the export and import below.
    tell(m_settings.restoreSavedCopy(&error), error, QStringLiteral("No se pudo restaurar: "),
         QStringLiteral("Configuración guardada restaurada"), QStringLiteral("arrow.uturn.backward.circle"));
}

void SettingsCopySection::exportSettings()
{
    const std::optional<QString> path = m_dialogs.exportPath(window());
    // No path means that no file was chosen, which is not a failure and gets no toast.
    if (!path)
        return;
    QString error;
    tell(m_settings.write(*path, &error), error, QStringLiteral("No se pudo exportar: "),
         QStringLiteral("Configuración exportada"), QStringLiteral("square.and.arrow.up"));
}

void SettingsCopySection::importSettings()
{
    const std::optional<QString> path = m_dialogs.importPath(window());
    if (!path)
        return;
    QString error;
    tell(m_settings.read(*path, &error), error, QStringLiteral("No se pudo importar: "),
         QStringLiteral("Configuración importada"), QStringLiteral("square.and.arrow.down"));
}

void SettingsCopySection::reset()
{
    if (!m_dialogs.confirmReset(window()))
        return;
    m_settings.resetToFactory();
    // resetToFactory() hands back no result here, so the success toast follows it unconditionally.
    HUD::show(QStringLiteral("Valores iniciales restablecidos"), QStringLiteral("arrow.counterclockwise.circle"));
}
