#pragma once

#include "platform/desktop/FileViewer.h"

#include <QString>

// Reveals through the file manager's org.freedesktop.FileManager1 service on the session bus;
// where no file manager answers it, the folder holding the file is opened instead, which at
// least shows the file. GUI thread only.
class FreedesktopFileViewer final : public FileViewer {
public:
    static FreedesktopFileViewer& instance();

    // The bus name is for tests, which put a service of their own on it.
    explicit FreedesktopFileViewer(QString service = QStringLiteral("org.freedesktop.FileManager1"));

    void reveal(const QString& path) override;

private:
    QString m_service;
};
