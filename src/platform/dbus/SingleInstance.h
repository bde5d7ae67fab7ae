#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// One running program per session: the first process owns a name on the session bus, and a
// later launch hands its request to that process instead of starting a second tray item
// (whose hot keys would all be taken).
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vantrope.Vantrope")

public:
    // What became of a request handed to the running program.
    enum class Handover {
        delivered,
        // The name has no owner any more: its owner was quitting.
        ownerGone,
        // The owner still holds the name but gave no answer in time.
        noAnswer,
    };

    // Long enough for an owner still starting up or busy for a moment; the owner answers as
    // soon as its event loop turns.
    static constexpr int answerTimeoutMs = 25000;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the name, or when there is no session bus: it then runs alone.
    bool claim();
    // Asks the owner to open the local `file`, or only to show itself when `file` is empty,
    // and waits up to `timeoutMs` for its answer. The file goes as its URL, which keeps a name
    // that is not valid UTF-8.
    static Handover forward(const QUrl &file, int timeoutMs = answerTimeoutMs);

signals:
    void openRequested(const QUrl &file);
    void reopenRequested();

public slots:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Open(const QString &uri);
    Q_SCRIPTABLE void Reopen();

private:
    bool m_owner = false;
};
