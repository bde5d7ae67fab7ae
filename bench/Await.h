#pragma once

#include <QCoreApplication>
#include <QFuture>

// The result of a future, the event loop running meanwhile (the capture resumes on the GUI thread).
template <typename T>
T await(const QFuture<T>& future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return future.result();
}
