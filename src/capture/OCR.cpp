#include "capture/OCR.h"

#include "capture/StableSort.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// Spanish, English, Portuguese and French, in that order, as Tesseract names them.
const QStringList recognitionLanguages{"spa", "eng", "por", "fra"};

// The share of the smaller height by which two midpoints may differ on one line.
constexpr qreal sameLineShare = 0.5;

struct LineOffset {
    qreal midpointDistance;
    qreal smallerHeight;
};

LineOffset lineOffset(const TextObservation &a, const TextObservation &b)
{
    const QRectF &boxA = a.boundingBox;
    const QRectF &boxB = b.boundingBox;
    return {std::abs(boxA.center().y() - boxB.center().y()),
            std::min(boxA.height(), boxB.height())};
}

QString lineText(const QList<TextObservation> &line)
{
    QStringList words;
    for (const TextObservation &observation : line) {
        if (observation.topCandidate)
            words.append(*observation.topCandidate);
    }
    return words.join(u' ');
}

} // namespace

namespace OCR {

void recognize(const QImage &image, Completion completion)
{
    // The watcher lives on the GUI thread, so its finished signal is delivered there, and only
    // through the event loop: never before recognize returns.
    auto *watcher = new QFutureWatcher<std::optional<QString>>;
    watcher->moveToThread(QCoreApplication::instance()->thread());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, completion = std::move(completion)] {
                         completion(watcher->result());
                         watcher->deleteLater();
                     });
    watcher->setFuture(QtConcurrent::run([image] { return recognizeSync(image); }));
}

void prepare()
{
    // Nobody waits for it: a recognition that comes first simply starts an engine of its own.
    (void)QtConcurrent::run([] { TextRecognizer::prepare(recognitionLanguages); });
}

std::optional<QString> recognizeSync(const QImage &image)
{
    const std::optional<QList<TextObservation>> observations =
        TextRecognizer::recognize(image, recognitionLanguages);
    if (!observations)
        return std::nullopt;
    return text(*observations);
}

bool readsBefore(const TextObservation &a, const TextObservation &b)
{
    const LineOffset offset = lineOffset(a, b);
    if (offset.midpointDistance <= sameLineShare * offset.smallerHeight)
        return a.boundingBox.left() < b.boundingBox.left();
    return a.boundingBox.center().y() > b.boundingBox.center().y();
}

QList<QList<TextObservation>> groupedIntoLines(const QList<TextObservation> &sorted)
{
    QList<QList<TextObservation>> lines;
    for (const TextObservation &observation : sorted) {
        if (!lines.isEmpty()) {
            const LineOffset offset = lineOffset(lines.last().last(), observation);
            if (offset.midpointDistance < sameLineShare * offset.smallerHeight) {
                lines.last().append(observation);
                continue;
            }
        }
        lines.append({observation});
    }
    return lines;
}

QString text(const QList<TextObservation> &observations)
{
    QStringList lineTexts;
    for (const QList<TextObservation> &line :
         groupedIntoLines(stableSorted(observations, readsBefore)))
        lineTexts.append(lineText(line));
    return lineTexts.join(u'\n').trimmed();
}

} // namespace OCR
