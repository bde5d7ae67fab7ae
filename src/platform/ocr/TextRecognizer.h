#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// One line of text as the recogniser found it. The box is normalised to the image: 0 to 1 on
// both axes, origin at the bottom-left corner and y growing upwards, so y() is its bottom edge.
struct TextObservation {
    QRectF boundingBox;
    std::optional<QString> topCandidate; // none when the recogniser has no reading for the line
};

namespace TextRecognizer {

// The text lines of the image, in the recogniser's own order, each text trimmed. Read with the
// given Tesseract languages ("spa", "eng", ...), the first one leading. None when the engine
// cannot start with every one of those languages or when the recognition fails.
// Several calls may run at the same time on different threads.
std::optional<QList<TextObservation>> recognize(const QImage &image, const QStringList &languages);

// Starts an engine for these languages unless one waits already, so that the next recognition
// need not; blocks the calling thread (any thread) meanwhile.
void prepare(const QStringList &languages);

// An engine that waits this long after its last use ends, and its memory goes back to the
// system; the next recognition starts one again. A minute unless changed.
void setIdleTime(std::chrono::milliseconds idle);

// How many engines wait for a recognition.
int waitingEngines();

} // namespace TextRecognizer
