/*
 * Asks the file manager over D-Bus to select a file, and opens the containing folder through
 * QDesktopServices if that cannot be done. The fallback is reached from two places: directly when
 * there is no session bus, and from the reply handler when the call fails.
 */
#include "platform/desktop/FreedesktopFileViewer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

void openFolderOf(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

FreedesktopFileViewer& FreedesktopFileViewer::instance()
{
    static FreedesktopFileViewer viewer;
    return viewer;
}

FreedesktopFileViewer::FreedesktopFileViewer(QString service) : m_service(std::move(service)) {}

void FreedesktopFileViewer::reveal(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs followed by a startup id, so even one file goes in a list.
    // The path is made absolute because the receiver does not share our working directory.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // Asynchronous: the bus may first have to start the file manager, which takes a while.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // The path is captured by value, as reveal() has returned long before the reply arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, path] {
        if (watcher->isError())
            openFolderOf(path);
        // Deferred, because the watcher is still emitting its own signal here.
        watcher->deleteLater();
    });
}
