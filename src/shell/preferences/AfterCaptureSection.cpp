/*
 * Builds the preferences rows for what happens after a capture and ties them to Settings in both
 * directions. A change in a control goes straight to its setter, with no apply step, and
 * Settings::changed runs sync(), which fills the controls again from the stored values. The folder
 * row differs: its button asks through PreferencesDialogs, and its label only displays the result.
 */
#include "shell/preferences/AfterCaptureSection.h"

#include "services/Settings.h"
#include "shell/preferences/ElidedLabel.h"
#include "shell/preferences/HomePath.h"
#include "shell/preferences/PreferencesDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

AfterCaptureSection::AfterCaptureSection(Settings& settings, PreferencesDialogs& dialogs, QWidget* parent)
    : FormSection(QStringLiteral("Después de capturar"), parent), m_settings(settings), m_dialogs(dialogs)
{
    m_autoCopy = addToggle(QStringLiteral("Copiar al portapapeles automáticamente"),
                           [this](bool on) { m_settings.setAutoCopy(on); });
    // The picker's index is a position in allCases<AfterCapture>(), so titles<AfterCapture>() must
    // list its entries in the same order; sync() maps back with indexOf().
    m_afterCapture = addPicker(QStringLiteral("Al capturar"), titles<AfterCapture>(), [this](int index) {
        m_settings.setAfterCapture(allCases<AfterCapture>().value(index));
    });
    m_autoSave = addToggle(QStringLiteral("Guardar automáticamente en la carpeta"),
                           [this](bool on) { m_settings.setAutoSave(on); });
    m_playSound = addToggle(QStringLiteral("Sonido al capturar"), [this](bool on) { m_settings.setPlaySound(on); });

    m_autoCopy->setObjectName(QStringLiteral("autoCopy"));
    m_afterCapture->setObjectName(QStringLiteral("afterCapture"));
    m_autoSave->setObjectName(QStringLiteral("autoSave"));
    m_playSound->setObjectName(QStringLiteral("playSound"));

    auto* folderRow = new QWidget(this);
    auto* row = new QHBoxLayout(folderRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_folder = new ElidedLabel(folderRow);
    m_folder->setObjectName(QStringLiteral("folder"));
    QPalette secondary = m_folder->palette();
    // ElidedLabel paints with its foreground role, WindowText by default, so this entry is the one
    // that dims the path.
    secondary.setColor(QPalette::WindowText, secondaryColor(secondary));
    m_folder->setPalette(secondary);
    auto* choose = new QPushButton(QStringLiteral("Elegir…"), folderRow);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    connect(choose, &QPushButton::clicked, this, &AfterCaptureSection::chooseFolder);
    row->addWidget(m_folder, 1);
    row->addWidget(choose);
    addRow(QStringLiteral("Carpeta"), folderRow);

    connect(&m_settings, &Settings::changed, this, &AfterCaptureSection::sync);
    // The first fill comes last because sync() uses every control made above.
    sync();
}

void AfterCaptureSection::sync()
{
    // Filling the controls must not count as the user changing them, which could write to the
    // settings in the middle of a sync.
    const QSignalBlocker blockCopy(m_autoCopy), blockAfter(m_afterCapture), blockSave(m_autoSave),
        blockSound(m_playSound);
    m_autoCopy->setChecked(m_settings.autoCopy());
    m_afterCapture->setCurrentIndex(allCases<AfterCapture>().indexOf(m_settings.afterCapture()));
    m_autoSave->setChecked(m_settings.autoSave());
    m_playSound->setChecked(m_settings.playSound());
    m_folder->setText(abbreviatedHomePath(m_settings.saveFolder(), QDir::homePath()));
}

void AfterCaptureSection::chooseFolder()
{
    // A cancelled dialog gives no value and leaves the folder alone. The label is not touched
    // here; it follows through Settings::changed.
    if (const std::optional<QString> folder = m_dialogs.captureFolder(m_settings.saveFolder(), window()))
        m_settings.setSaveFolder(*folder);
}
