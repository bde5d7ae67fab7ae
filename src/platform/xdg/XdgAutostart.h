#pragma once

#include "platform/xdg/LoginItem.h"

#include <QString>

// The login item as the freedesktop autostart file "vantrope.desktop", which starts the given
// program with no arguments. It counts as enabled only while the file exists, runs that very
// program and is not switched off by the desktop's own keys.
class XdgAutostart final : public LoginItem {
public:
    // The running executable, in the user's autostart folder ($XDG_CONFIG_HOME/autostart).
    XdgAutostart();
    XdgAutostart(const QString& executable, const QString& autostartFolder);

    bool isEnabled() const override;
    bool enable(QString* error = nullptr) override;
    bool disable(QString* error = nullptr) override;

    QString filePath() const;
    // The value of the file's Exec key: the executable quoted by the desktop-entry rules, so
    // that spaces, quotes, "$", "%" and backslashes in its path run the same program; a path
    // with "%" is started through /bin/sh.
    static QString execLine(const QString& executable);

private:
    QString m_executable;
    QString m_folder;
};
