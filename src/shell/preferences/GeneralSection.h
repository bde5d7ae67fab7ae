#pragma once

#include "shell/preferences/FormSection.h"

class LoginItem;
class QCheckBox;
class QLabel;
class QPushButton;
class ScreenPermission;

// "General": opening at login, and whether the screen may be read.
class GeneralSection : public FormSection {
    Q_OBJECT
public:
    GeneralSection(LoginItem& loginItem, ScreenPermission& permission, QWidget* parent = nullptr);

    // Reads the permission again and shows it.
    void refreshPermission();

private:
    void switchLoginItem(bool on);

    LoginItem& m_loginItem;
    ScreenPermission& m_permission;
    QCheckBox* m_launchAtLogin = nullptr;
    QLabel* m_loginError = nullptr;
    QLabel* m_permissionIcon = nullptr;
    QLabel* m_permissionText = nullptr;
    QPushButton* m_grant = nullptr;
};
