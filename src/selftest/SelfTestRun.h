#pragma once

#include "selftest/SelfTestLog.h"

#include <QDir>
#include <QImage>
#include <QPointer>

#include <memory>

class EditorWindowController;
class Settings;

// What the steps of one run share: the log every check writes to, the output folder, the
// program's settings, the sample screenshot and the live editor, if one opened (gone when its
// window was closed).
// Pixel scale 2 throughout.
struct SelfTestRun {
    static constexpr qreal pixelScale = 2;

    std::shared_ptr<SelfTestLog> log;
    QDir out;
    Settings *settings;
    QImage sample;
    QPointer<EditorWindowController> editor;

    void note(const QString &line) const { log->note(line); }
    QString path(const QString &fileName) const { return out.filePath(fileName); }
    // Writes a PNG at the run's pixel scale; a failure is ignored, as the lines still say what ran.
    void write(const QImage &image, const QString &fileName) const;
};

namespace SelfTest {

// The checks that need no window: OCR, exports, undo and crop, clipboard, names, settings.
void recognizeSample(const SelfTestRun &run);
void exportSample(const SelfTestRun &run);
void undoAndCrop(const SelfTestRun &run);
void copyToClipboard(const SelfTestRun &run);
// The colour chooser of a fresh editor, drawn at its fitting size, and the colour it starts with.
void colorChooserSnapshot(const SelfTestRun &run);
void fileNames(const SelfTestRun &run);
void settingsRoundTrip(const SelfTestRun &run);
// Snapshots of the preferences view, as a user first sees it.
void preferencesSnapshot(const SelfTestRun &run);

} // namespace SelfTest
