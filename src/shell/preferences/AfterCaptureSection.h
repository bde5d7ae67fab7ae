#pragma once

#include "shell/preferences/FormSection.h"

class ElidedLabel;
class PreferencesDialogs;
class QCheckBox;
class QComboBox;
class Settings;

// "Después de capturar": copying, what follows a capture, saving, the sound and the folder.
class AfterCaptureSection : public FormSection {
    Q_OBJECT
public:
    AfterCaptureSection(Settings& settings, PreferencesDialogs& dialogs, QWidget* parent = nullptr);

    void sync();
    // Asks for another capture folder; the settings keep it unless the user cancels.
    void chooseFolder();

private:
    Settings& m_settings;
    PreferencesDialogs& m_dialogs;
    QCheckBox* m_autoCopy = nullptr;
    QComboBox* m_afterCapture = nullptr;
    QCheckBox* m_autoSave = nullptr;
    QCheckBox* m_playSound = nullptr;
    ElidedLabel* m_folder = nullptr;
};
