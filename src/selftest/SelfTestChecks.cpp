/*
 * Checks the parts of the program that give their result at once: text recognition, export, undo
 * and crop, the clipboard, file names, settings and two widgets drawn without being shown. The
 * checks take the shared run and leave pictures in its folder, lines in its log, or both. They log
 * what they measured and compare it with no expected value, so a reader has to judge the lines.
 * Those that need an editor model build one of their own, so none depends on the edits of another.
 */
#include "selftest/SelfTestRun.h"

#include "capture/OCR.h"
#include "document/Color.h"
#include "editor/EditorModel.h"
#include "editor_window/popovers/ColorChooser.h"
#include "selftest/SelfTestSamples.h"
#include "services/Clipboard.h"
#include "services/Exporter.h"
#include "services/Settings.h"
#include "shell/preferences/PreferencesView.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMimeData>

namespace {

const QString arrow = QStringLiteral(" → ");

// Takes the list by value so that a caller can move a set in, as exportSet() does.
Document sampleDocument(const QImage &image, QList<Annotation> annotations)
{
    Document document;
    document.image = image;
    document.annotations = std::move(annotations);
    document.pixelScale = SelfTestRun::pixelScale;
    return document;
}

// An empty render becomes the `failure` line and leaves no file; otherwise the size is logged
// after `label`.
void exportOne(const SelfTestRun &run, const Document &document, const BeautifySettings &beautify,
               EffectCache &cache, const QString &fileName, const QString &label, const QString &failure)
{
    const std::optional<QImage> image = Exporter::render(document, beautify, cache);
    if (!image) {
        run.note(failure);
        return;
    }
    run.write(*image, fileName);
    run.note(label + SelfTestLog::size(image->size()));
}

// A plain render of the sample with a set drawn on top of it; fails without a word.
void exportSet(const SelfTestRun &run, EffectCache &shared, QList<Annotation> set, const QString &fileName)
{
    // The bare sample is rendered first, and that result becomes the image of a second document on
    // which the set is drawn.
    const std::optional<QImage> base = Exporter::render(sampleDocument(run.sample, {}), {}, shared);
    if (!base)
        return;
    // The second render has another base image, so it gets a cache of its own instead of the
    // shared one.
    EffectCache cache;
    if (const std::optional<QImage> image = Exporter::render(sampleDocument(*base, std::move(set)), {}, cache))
        run.write(*image, fileName);
}

// A view drawn as it would show at `size`, without showing it; a failure writes nothing.
void snapshot(const SelfTestRun &run, QWidget &view, QSize size, const QString &fileName)
{
    view.resize(size);
    // A widget that is not shown gets its style and layout late, so both are forced before grab()
    // paints it at the new size.
    view.ensurePolished();
    if (view.layout())
        view.layout()->activate();
    view.grab().toImage().save(run.path(fileName), "PNG");
}

} // namespace

// Uses the run's one pixel scale, which suits the sample and the pictures rendered from it; screen
// captures carry their own scale and go to Exporter directly.
void SelfTestRun::write(const QImage &image, const QString &fileName) const
{
    Exporter::write(image, pixelScale, path(fileName));
}

namespace SelfTest {

void recognizeSample(const SelfTestRun &run)
{
    // A missing result becomes an empty text, so the log then shows a bare "OCR: ". Line breaks
    // are replaced to keep the text on one log line: "a" above "b" reads "a | b".
    QString text = OCR::recognizeSync(run.sample).value_or(QString());
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    run.note(QStringLiteral("OCR: ") + text);
}

void exportSample(const SelfTestRun &run)
{
    const Document document = sampleDocument(run.sample, sampleAnnotations());
    EffectCache cache;
    exportOne(run, document, {}, cache, QStringLiteral("export-plain.png"), QStringLiteral("Exportación simple: "),
              QStringLiteral("FALLO: exportación simple"));
    BeautifySettings framed;
    framed.enabled = true;
    framed.gradient = 0;
    exportOne(run, document, framed, cache, QStringLiteral("export-beautify.png"),
              QStringLiteral("Exportación embellecida: "), QStringLiteral("FALLO: exportación embellecida"));

    exportSet(run, cache, calloutSet(), QStringLiteral("callouts.png"));
    exportSet(run, cache, stepSet(), QStringLiteral("steps.png"));
    exportSet(run, cache, sketchSet(), QStringLiteral("sketch.png"));
}

// The first and third counts are equal when undoing the crop leaves the annotations as the redo
// restored them. The redo must come before the crop, so that the last undo has the crop to take
// back.
void undoAndCrop(const SelfTestRun &run)
{
    EditorModel model(CaptureResult{run.sample, SelfTestRun::pixelScale, std::nullopt}, *run.settings);
    for (const Annotation &annotation : sampleAnnotations())
        model.add(annotation);
    const qsizetype n0 = model.doc().annotations.size();
    model.undo();
    const qsizetype n1 = model.doc().annotations.size();
    model.redo();
    // The rectangle ends at (1000, 680), so the sample must be at least that large to contain it.
    model.setCropRect(QRectF(100, 80, 900, 600));
    model.applyCrop();
    const QSize s1 = model.doc().image.size();
    model.undo();
    const qsizetype n2 = model.doc().annotations.size();
    const QSize s2 = model.doc().image.size();
    // An arg() with one value fills every place that has the lowest number left, so one arrow
    // serves both "%2": counts of 9, 8 and 9 give "9 → 8 → 9".
    run.note(QStringLiteral("Deshacer: %1%2%3%2%4; recorte → %5; tras deshacer → %6")
                 .arg(n0)
                 .arg(arrow)
                 .arg(n1)
                 .arg(n2)
                 .arg(SelfTestLog::size(s1), SelfTestLog::size(s2)));
}

// Reads the clipboard back through Qt to see what was really offered; null data counts as no PNG.
void copyToClipboard(const SelfTestRun &run)
{
    Clipboard::copy(run.sample, SelfTestRun::pixelScale);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    run.note(QStringLiteral("Portapapeles PNG: ")
             + SelfTestLog::boolean(data && data->hasFormat(QStringLiteral("image/png"))));
}

// Covers a missing name, a name with spaces and a long dash, and one that holds the program's own
// name and a number.
void fileNames(const SelfTestRun &run)
{
    run.note(QStringLiteral("Nombres: ") + Exporter::defaultFileName(std::nullopt) + QStringLiteral(" | ")
             + Exporter::defaultFileName(QStringLiteral("Safari — Inicio")) + QStringLiteral(" | ")
             + Exporter::defaultFileName(QStringLiteral("Vantrope 2026")));
}

// The width is set to 13 between writing and reading the file, so a logged width equal to the
// original shows that read() brought the stored value back.
void settingsRoundTrip(const SelfTestRun &run)
{
    Settings &settings = *run.settings;
    const Settings::Snapshot first = settings.snapshot();
    const QString file = run.path(QStringLiteral("configuracion.json"));
    settings.write(file);
    settings.setStrokeWidth(13);
    settings.setArrowStyle(ArrowStyle::double_);
    settings.read(file);
    run.note(QStringLiteral("Configuración: exportada=%1 grosor=%2 (orig %3) flecha=%4")
                 .arg(SelfTestLog::boolean(QFileInfo::exists(file)), SelfTestLog::whole(settings.strokeWidth()),
                      SelfTestLog::whole(first.strokeWidth), rawValue(settings.arrowStyle())));
    // Later checks use the same settings object, so the snapshot is applied even when reading the
    // file did not restore the values.
    settings.apply(first);
}

void preferencesSnapshot(const SelfTestRun &run)
{
    PreferencesView view(PreferencesView::Services::standard(*run.settings));
    snapshot(run, view, QSize(580, 760), QStringLiteral("ajustes.png"));
}

void colorChooserSnapshot(const SelfTestRun &run)
{
    // The chooser works on a pointer to the model, so the model is declared first and destroyed
    // last.
    EditorModel model(CaptureResult{run.sample, SelfTestRun::pixelScale, std::nullopt}, *run.settings);
    ColorChooser chooser(&model);
    snapshot(run, chooser, chooser.sizeHint(), QStringLiteral("color-chooser.png"));
    run.note(QStringLiteral("Color inicial: ") + hexString(model.color()));
}

} // namespace SelfTest
