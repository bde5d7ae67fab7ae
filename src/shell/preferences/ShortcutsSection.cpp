/*
 * Lets the user pick a modifier preset and shows the key combination it gives for each capture
 * action. A choice in the picker goes to the settings; their changed signal runs sync, which
 * updates the picker and the chips. The constructor fills the picker and the chips before it calls
 * sync, which relies on both.
 */
#include "shell/preferences/ShortcutsSection.h"

#include "services/Settings.h"
#include "shell/CaptureAction.h"
#include "shell/preferences/KeyChip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

ShortcutsSection::ShortcutsSection(Settings& settings, QWidget* parent)
    : FormSection(QStringLiteral("Atajos de teclado"), parent), m_settings(settings)
{
    QStringList labels;
    for (ShortcutPreset preset : allCases<ShortcutPreset>())
        labels.append(label(preset));
    m_preset = addPicker(QStringLiteral("Combinación"), labels, [this](int index) {
        // The labels were added in the order of allCases, so the picker's index leads straight
        // back to the preset.
        m_settings.setShortcutPreset(allCases<ShortcutPreset>().value(index));
    });
    m_preset->setObjectName(QStringLiteral("shortcutPreset"));

    auto* list = new QWidget(this);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (CaptureAction action : allCases<CaptureAction>()) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(title(action), list);
        name->setFont(font(12));
        auto* chip = new KeyChip(list);
        // The object name is built from the action's raw value, which tells the chips apart in a
        // lookup by name.
        chip->setObjectName(QStringLiteral("chip-") + rawValue(action));
        row->addWidget(name);
        row->addStretch();
        row->addWidget(chip);
        rows->addLayout(row);
        m_chips.append(chip);
    }
    addRow(list);

    connect(&m_settings, &Settings::changed, this, &ShortcutsSection::sync);
    sync();
}

void ShortcutsSection::sync()
{
    const ShortcutPreset preset = m_settings.shortcutPreset();
    // Keeps the picker's signals quiet until sync returns, so following the settings is not
    // announced as a change of its own.
    const QSignalBlocker blocker(m_preset);
    m_preset->setCurrentIndex(allCases<ShortcutPreset>().indexOf(preset));
    const QList<CaptureAction> actions = allCases<CaptureAction>();
    // Chips and actions share the order of allCases, so index i means the same action in both. A
    // chip added or left out in the constructor would break this pairing.
    for (qsizetype i = 0; i < actions.size(); ++i)
        m_chips[i]->setText(symbols(preset) + u'+' + keyEquivalent(actions[i]));
}
