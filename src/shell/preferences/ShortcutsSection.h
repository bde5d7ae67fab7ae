#pragma once

#include "shell/preferences/FormSection.h"

#include <QList>

class KeyChip;
class QComboBox;
class Settings;

// "Atajos de teclado": the modifier preset of the capture hot keys and the five keys it gives.
class ShortcutsSection : public FormSection {
    Q_OBJECT
public:
    explicit ShortcutsSection(Settings& settings, QWidget* parent = nullptr);

    // Shows the settings as they are; writes nothing.
    void sync();

private:
    Settings& m_settings;
    QComboBox* m_preset = nullptr;
    QList<KeyChip*> m_chips;
};
