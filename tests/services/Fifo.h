#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO for the length of a test. Whoever opens it to read waits for a writer, for ever; after
// `patience` this fixture plays the writer and lets every reader through, so that a fault fails
// the test instead of hanging it, and wasWaitedOn() tells.
class Fifo
{
public:
    explicit Fifo(QString path, std::chrono::milliseconds patience = std::chrono::seconds(5))
        : m_path(std::move(path))
        , m_made(::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0)
        , m_watchdog([this, patience](std::stop_token stop) { watch(stop, patience); })
    {
    }
    ~Fifo()
    {
        m_watchdog.request_stop();
        m_watchdog.join();
        QFile::remove(m_path);
    }

    bool made() const { return m_made; }
    bool wasWaitedOn() const { return m_waitedOn; }

private:
    void watch(std::stop_token stop, std::chrono::milliseconds patience)
    {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        const auto never = [] { return false; };
        wake.wait_for(lock, stop, patience, never);
        while (!stop.stop_requested()) {
            // Opening without blocking succeeds only while a reader waits; closing gives it EOF.
            const int writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                m_waitedOn = true;
                ::close(writer);
            }
            wake.wait_for(lock, stop, std::chrono::milliseconds(50), never);
        }
    }

    QString m_path;
    bool m_made;
    std::atomic_bool m_waitedOn = false;
    std::jthread m_watchdog;
};
