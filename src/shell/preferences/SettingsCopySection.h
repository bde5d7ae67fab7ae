#pragma once

#include "shell/preferences/FormSection.h"

class PreferencesDialogs;
class QAction;
class QPushButton;
class Settings;

// "Configuración": a restorable copy of the settings, export and import as a file, and the way
// back to the initial settings. Each outcome is told in a toast.
class SettingsCopySection : public FormSection {
    Q_OBJECT
public:
    SettingsCopySection(Settings& settings, PreferencesDialogs& dialogs, QWidget* parent = nullptr);

    void saveCopy();
    void restoreCopy();
    void exportSettings();
    void importSettings();
    void reset();

private:
    Settings& m_settings;
    PreferencesDialogs& m_dialogs;
    // Enabled while a saved copy exists, as far as this window knows: checked once when the
    // window is made, then set by each successful save.
    QPushButton* m_restore = nullptr;
};
