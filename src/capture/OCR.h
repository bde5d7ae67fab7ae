#pragma once

#include "platform/ocr/TextRecognizer.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Text recognition: the text of an image as one plain string in reading order, left to right
// within a line and lines from top to bottom.
namespace OCR {

using Completion = std::function<void(std::optional<QString>)>;

// Returns at once and recognises in the background; the completion gets recognizeSync's result
// exactly once, on the GUI thread.
void recognize(const QImage &image, Completion completion);

// Returns at once and starts the recognition engine in the background, so that a recognition
// soon after need not wait for it to load.
void prepare();

// Blocks the calling thread (any thread) for the whole recognition. The text trimmed, "" when the
// image holds none, none only when the recognition itself fails.
std::optional<QString> recognizeSync(const QImage &image);

// The steps after recognition, on observations with normalised bottom-left boxes.

// Reading-order comparator: observations whose vertical midpoints differ by at most half the
// smaller height share a line and go by their left edges; otherwise the higher one goes first.
bool readsBefore(const TextObservation &a, const TextObservation &b);

// Groups observations already in reading order into lines: one joins the current line when its
// midpoint is less than half the smaller height away from the line's last observation.
QList<QList<TextObservation>> groupedIntoLines(const QList<TextObservation> &sorted);

// Sorts (stably, with readsBefore), groups, joins words with " " and lines with "\n", trims.
QString text(const QList<TextObservation> &observations);

} // namespace OCR
