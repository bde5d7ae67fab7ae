/*
 * Claims a session bus name for one process and carries requests to it from others. claim()
 * publishes this object and takes the name; a process that gets false can call forward(), whose
 * bus call lands in the owner's Open() or Reopen() slot. Those slots answer first and emit the
 * matching signal afterwards.
 */
#include "platform/dbus/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

namespace {

const QString serviceName = QStringLiteral("app.vantrope.Vantrope");
const QString objectPath = QStringLiteral("/app/vantrope/Vantrope");
// Must equal the D-Bus Interface string in the header's Q_CLASSINFO, under which the slots are
// exported.
const QString interfaceName = QStringLiteral("app.vantrope.Vantrope");

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    // m_owner is set only by a successful registration, so a process that lost the claim never
    // touches the bus here.
    if (!m_owner)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    bus.unregisterService(serviceName);
}

bool SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    // The object first, so a launch that finds the name can always reach it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableInvokables))
        return true;
    // DontQueueService makes a second claim fail at once instead of waiting in line for the name,
    // and DontAllowReplacement stops a later process from taking it over.
    const auto reply = bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    m_owner = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!m_owner)
        bus.unregisterObject(objectPath);
    return m_owner;
}

SingleInstance::Handover SingleInstance::forward(const QUrl &file, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Handover::ownerGone;
    // The method names must match the scriptable slots exactly, since the bus finds them by name.
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                       file.isEmpty() ? QStringLiteral("Reopen") : QStringLiteral("Open"));
    if (!file.isEmpty())
        call << file.toString(QUrl::FullyEncoded);
    if (bus.call(call, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage)
        return Handover::delivered;
    // An error reply and a timeout both end up here; whether the name is still registered tells a
    // slow owner from one that has gone.
    return bus.interface()->isServiceRegistered(serviceName).value() ? Handover::noAnswer : Handover::ownerGone;
}

// The caller gets its answer at once; the request runs on the next turn of the event loop.
void SingleInstance::Open(const QString &uri)
{
    // The timer is tied to this object, so a request still pending when it is destroyed is
    // dropped.
    QTimer::singleShot(0, this, [this, file = QUrl(uri, QUrl::StrictMode)] { emit openRequested(file); });
}

void SingleInstance::Reopen()
{
    QTimer::singleShot(0, this, [this] { emit reopenRequested(); });
}
