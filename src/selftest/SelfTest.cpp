/*
 * Runs the self-test in two phases that share one run record: first the synchronous checks, one
 * after another, then, from a timer, the live checks on the editor that driveLiveEditor() left in
 * that record.
 */
#include "selftest/SelfTest.h"

#include "selftest/SelfTestEditor.h"
#include "selftest/SelfTestLive.h"
#include "selftest/SelfTestRun.h"
#include "selftest/SelfTestSamples.h"
#include "shell/thumbnail/ThumbnailController.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace SelfTest {

void run(Settings &settings, const QString &outputDirectory)
{
    SelfTestRun run{std::make_shared<SelfTestLog>(), QDir(outputDirectory), &settings, {}, {}};
    run.out.mkpath(QStringLiteral("."));

    run.sample = sampleImage();
    if (run.sample.isNull()) {
        run.note(QStringLiteral("FALLO: imagen de muestra"));
        std::fflush(stdout);
        std::_Exit(1); // at once: nothing queued may run after a failed start
    }
    run.write(run.sample, QStringLiteral("sample.png"));

    recognizeSample(run);
    exportSample(run);
    undoAndCrop(run);
    copyToClipboard(run);
    colorChooserSnapshot(run);
    fileNames(run);
    settingsRoundTrip(run);
    preferencesSnapshot(run);
    driveLiveEditor(run);
    // Once shown, the thumbnail owns itself and closes on its own timer.
    (new ThumbnailController(settings,
                             CaptureResult{run.sample, SelfTestRun::pixelScale, QStringLiteral("Prueba")}, std::nullopt))
        ->show();

    // The lambda copies the run, so its log and editor outlast this function; the copy must be
    // made after driveLiveEditor(), or it would hold no editor.
    QTimer::singleShot(1500, [run] { runLiveChecks(run); });
}

} // namespace SelfTest
