#pragma once

#include <QWidget>

class AfterCaptureSection;
class EditorDefaultsSection;
class GeneralSection;
class LoginItem;
class PreferencesDialogs;
class ScreenPermission;
class Settings;
class SettingsCopySection;
class ShortcutsSection;

// The whole content of "Ajustes de Vantrope": a header over the form of every setting. Each
// control writes straight into the settings, and shows at once what changes elsewhere.
class PreferencesView : public QWidget {
    Q_OBJECT
public:
    // What the view reads and asks through; the references outlive the view.
    struct Services {
        Settings& settings;
        PreferencesDialogs& dialogs;
        LoginItem& loginItem;
        ScreenPermission& permission;

        // The settings given, Qt's dialogs, the autostart file and the X server's permission.
        static Services standard(Settings& settings);
    };

    explicit PreferencesView(const Services& services, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    GeneralSection* m_general = nullptr;
};
