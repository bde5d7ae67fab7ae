#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Calls `release` on the GUI thread once `idle` has passed since the latest touch(), so that
// what a cache keeps for the next use goes back to the system while the program waits in the
// tray. touch() may be called on any thread; without an application object nothing is released.
// Once the object is gone, `release` is never called again, and its destructor waits for a call
// under way.
class IdleRelease {
public:
    IdleRelease(std::chrono::milliseconds idle, std::function<void()> release)
        : m_state(std::make_shared<State>(idle, std::move(release)))
    {
    }
    ~IdleRelease()
    {
        QMutexLocker locker(&m_state->mutex);
        m_state->release = nullptr;
    }
    IdleRelease(const IdleRelease&) = delete;
    IdleRelease& operator=(const IdleRelease&) = delete;

    void setIdleTime(std::chrono::milliseconds idle) { m_state->idle = idle; }

    void touch()
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        const quint64 touch = ++m_state->touches;
        // A timer starts on the GUI thread, whichever thread touches.
        QMetaObject::invokeMethod(
            application,
            [state = std::weak_ptr<State>(m_state), touch] {
                if (const std::shared_ptr<State> started = state.lock())
                    QTimer::singleShot(started->idle.load(), QCoreApplication::instance(),
                                       [state, touch] { releaseIfIdle(state, touch); });
            },
            Qt::QueuedConnection);
    }

private:
    struct State {
        State(std::chrono::milliseconds idle, std::function<void()> release) : idle(idle), release(std::move(release)) {}
        std::atomic<std::chrono::milliseconds> idle;
        std::atomic<quint64> touches = 0;
        QMutex mutex;
        std::function<void()> release;
    };

    static void releaseIfIdle(const std::weak_ptr<State>& state, quint64 touch)
    {
        const std::shared_ptr<State> held = state.lock();
        if (!held || held->touches != touch)
            return;
        QMutexLocker locker(&held->mutex);
        if (held->release)
            held->release();
    }

    std::shared_ptr<State> m_state;
};
