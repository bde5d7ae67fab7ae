#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>

// Spins the event loop until the future is done, so continuations on the GUI thread run.
template <typename T>
bool awaitFuture(const QFuture<T>& future, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.isFinished();
}
