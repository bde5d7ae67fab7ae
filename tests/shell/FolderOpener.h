#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's opener of file URLs (QDesktopServices::setUrlHandler), and
// remembers what it was asked to open.
class FolderOpener : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};
