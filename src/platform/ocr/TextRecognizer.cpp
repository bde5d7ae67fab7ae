#include "platform/ocr/TextRecognizer.h"

#include "platform/IdleRelease.h"
#include "platform/ocr/TextEngineProcess.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QWaitCondition>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

using Engine = std::unique_ptr<TextEngineProcess>;

// Starting an engine costs a few hundred milliseconds, so engines are kept once a recognition
// is done, per language list, for any thread to reuse, until they are let go. An engine serves
// one recognition at a time: concurrent recognitions each take their own.
class EnginePool {
public:
    // One that waits, else the one being prepared once it is ready; none when there is neither.
    Engine take(const QString &languages)
    {
        QMutexLocker locker(&m_mutex);
        std::vector<Engine> &idle = m_idle[languages];
        while (idle.empty() && m_preparing[languages] > 0)
            m_prepared.wait(&m_mutex);
        if (idle.empty())
            return nullptr;
        Engine engine = std::move(idle.back());
        idle.pop_back();
        return engine;
    }

    void giveBack(const QString &languages, Engine engine)
    {
        QMutexLocker locker(&m_mutex);
        m_idle[languages].push_back(std::move(engine));
    }

    // Whether an engine for these languages is to be prepared: none waits or is on its way.
    bool startPreparing(const QString &languages)
    {
        QMutexLocker locker(&m_mutex);
        if (!m_idle[languages].empty() || m_preparing[languages] > 0)
            return false;
        ++m_preparing[languages];
        return true;
    }

    // The engine startPreparing asked for, or none when it could not start.
    void prepared(const QString &languages, Engine engine)
    {
        QMutexLocker locker(&m_mutex);
        --m_preparing[languages];
        if (engine)
            m_idle[languages].push_back(std::move(engine));
        m_prepared.wakeAll();
    }

    // Ends the engines that wait; those at work stay.
    void clear()
    {
        // They end outside the lock: an engine takes a while to go.
        std::map<QString, std::vector<Engine>> ended;
        QMutexLocker locker(&m_mutex);
        std::swap(ended, m_idle);
    }

    int count()
    {
        QMutexLocker locker(&m_mutex);
        int engines = 0;
        for (const auto &[languages, idle] : m_idle)
            engines += int(idle.size());
        return engines;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_prepared;
    std::map<QString, std::vector<Engine>> m_idle;
    std::map<QString, int> m_preparing;
};

EnginePool &enginePool()
{
    static EnginePool pool;
    return pool;
}

// The four languages' models take tens of megabytes, more than the rest of the program waiting
// in the tray.
IdleRelease &idleEngines()
{
    static IdleRelease release(1min, [] { enginePool().clear(); });
    return release;
}

// Tesseract reads grey levels; transparent parts would read as black, so they become white.
QImage greyOnWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QRectF(flat.rect()), image, QRectF(image.rect()));
    painter.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

// Tesseract's pixel box (top-left origin, right and bottom exclusive) in the normalised,
// bottom-left space of TextObservation.
QRectF normalisedBox(const TextEngineWire::Line &line, QSize size)
{
    const qreal width = size.width();
    const qreal height = size.height();
    return QRectF(line.left / width, (height - line.bottom) / height, (line.right - line.left) / width,
                  (line.bottom - line.top) / height);
}

std::optional<QString> candidate(const std::string &utf8)
{
    // Line texts end in line feeds, the last line of a paragraph in two.
    const QString text = QString::fromStdString(utf8).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QList<TextObservation> observations(const std::vector<TextEngineWire::Line> &lines, QSize size)
{
    QList<TextObservation> found;
    for (const TextEngineWire::Line &line : lines)
        found.append({normalisedBox(line, size), candidate(line.text)});
    return found;
}

} // namespace

namespace TextRecognizer {

std::optional<QList<TextObservation>> recognize(const QImage &image, const QStringList &languages)
{
    if (image.isNull())
        return QList<TextObservation>{};
    const QString key = languages.join(u'+');
    const QImage grey = greyOnWhite(image);
    Engine engine = enginePool().take(key);
    auto lines = engine ? engine->recognize(grey) : std::nullopt;
    // None was kept, or the program of the one kept has gone (ended from outside, or crashed).
    if (!lines) {
        engine = TextEngineProcess::start(key);
        if (engine)
            lines = engine->recognize(grey);
    }
    if (!lines)
        return std::nullopt;
    enginePool().giveBack(key, std::move(engine));
    idleEngines().touch();
    if (!*lines)
        return std::nullopt;
    return observations(**lines, grey.size());
}

void prepare(const QStringList &languages)
{
    const QString key = languages.join(u'+');
    if (enginePool().startPreparing(key))
        enginePool().prepared(key, TextEngineProcess::start(key));
    idleEngines().touch();
}

void setIdleTime(std::chrono::milliseconds idle)
{
    idleEngines().setIdleTime(idle);
}

int waitingEngines()
{
    return enginePool().count();
}

} // namespace TextRecognizer
