/*
 * Runs a capture from its trigger to its result, one at a time. perform() checks the permission,
 * notes the window in front and goes on to captureFullScreen() or freezeAndSelect(). The overlay
 * answers through overlayFinished(), which delivers an image, captures the picked window, or
 * copies text or a colour. Pictures end in deliver(), which copies and saves them and then follows
 * the after-capture setting. m_previousWindow lasts from perform() until the focus is given back
 * or an editor takes over.
 */
#include "shell/CaptureFlow.h"

#include "capture/OverlayPainter.h"
#include "capture/ScreenCapture.h"
#include "document/Color.h"
#include "platform/FreedMemory.h"
#include "platform/sound/CanberraSound.h"
#include "platform/x11/X11Permission.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11WindowActivation.h"
#include "services/Clipboard.h"
#include "services/Exporter.h"
#include "services/HUD.h"
#include "services/Settings.h"

#include <QFuture>

namespace {

const QString doneSymbol = QStringLiteral("checkmark.circle.fill");
const QString failedSymbol = QStringLiteral("xmark.octagon");

} // namespace

CaptureFlow::Platform CaptureFlow::Platform::system()
{
    // These are matched to Platform's members by position, so their order has to follow its
    // declaration.
    return {[] { return X11Session::open(); }, &X11Permission::instance(), &OCR::recognize,
            &CanberraSound::instance(), &X11WindowActivation::instance(), &OCR::prepare};
}

CaptureFlow::CaptureFlow(Settings &settings, Platform platform, EditorOpener openEditor, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_platform(std::move(platform))
    , m_openEditor(std::move(openEditor))
{
}

CaptureFlow::~CaptureFlow()
{
    // The overlay is given no parent, so an open one is deleted here; when none is open the
    // pointer is null and nothing happens.
    delete m_overlay;
}

void CaptureFlow::prepare()
{
    ScreenCapture::prepare(m_platform.openSession);
}

void CaptureFlow::perform(CaptureAction action)
{
    // Also while the screens are being frozen, before the overlay exists: a double press or a
    // second trigger must not stack a second overlay.
    if (m_inFlight || m_overlay)
        return;
    // Comes before any state changes, so a refusal leaves nothing to undo.
    if (!ScreenCapture::ensurePermission(*m_platform.permission))
        return;
    // The last capture's thumbnail could otherwise show up in the new picture.
    if (m_thumbnail)
        m_thumbnail->close(false);
    // Noted before the overlay opens, so it is the window the user was working in.
    m_previousWindow = m_platform.windows->frontmostOtherWindow();
    m_inFlight = true;
    // Called ahead of the selection, so that recognition need not be set up only after it.
    if (action == CaptureAction::text)
        m_platform.prepareRecognition();
    if (const std::optional<OverlayMode> mode = overlayMode(action))
        freezeAndSelect(*mode);
    else
        captureFullScreen();
}

void CaptureFlow::captureFullScreen()
{
    whenDone(ScreenCapture::captureDisplayUnderMouse(m_platform.openSession), [this](CaptureResult shot) {
        endCapture();
        deliver(shot);
    });
}

void CaptureFlow::freezeAndSelect(OverlayMode mode)
{
    whenDone(ScreenCapture::freezeAllDisplays(m_platform.openSession), [this, mode](FrozenScreens frozen) {
        // The overlay keeps this callback until the user finishes, so it holds a guarded pointer
        // instead of `this`.
        const QPointer<CaptureFlow> self(this);
        m_overlay = new CaptureOverlayController(mode, std::move(frozen), [self](const OverlayOutcome &outcome) {
            if (self)
                self->overlayFinished(outcome);
        });
        // Its windows' buffers are as large as the screens.
        giveFreedMemoryBackAfter(m_overlay);
        m_overlay->show();
    });
    // The GUI thread is free while the screens are read; loaded at start, the fonts would stay in
    // memory all the while the program waits in the tray.
    OverlayPainter::loadFonts();
}

void CaptureFlow::overlayFinished(const OverlayOutcome &outcome)
{
    // The completion runs inside one of the overlay's own handlers.
    if (m_overlay)
        m_overlay->deleteLater();
    // Cleared at once although the deletion is only queued: perform() is then not held up by an
    // overlay that has finished, and the destructor does not delete it a second time.
    m_overlay = nullptr;

    switch (outcome.kind) {
    case OverlayOutcome::Kind::image:
        endCapture();
        deliver(outcome.capture);
        break;
    // The picture of the window is still to be taken, so endCapture() waits for captureWindow()'s
    // callback.
    case OverlayOutcome::Kind::window:
        captureWindow(outcome.pickedWindow, outcome.title);
        break;
    case OverlayOutcome::Kind::text:
        endCapture();
        // The focus goes back before recognition is asked for, so the user need not wait for the
        // text.
        reactivatePreviousWindow();
        copyText(outcome.capture.image);
        break;
    case OverlayOutcome::Kind::color:
        endCapture();
        reactivatePreviousWindow();
        copyColor(outcome.hex);
        break;
    case OverlayOutcome::Kind::cancelled:
        endCapture();
        reactivatePreviousWindow();
        break;
    }
}

void CaptureFlow::captureWindow(const WindowInfo &window, const QString &title)
{
    // `title` is copied into the callback, which runs after this call and cannot rely on the
    // overlay's outcome still existing.
    whenDone(ScreenCapture::capture(window, m_platform.openSession), [this, title](CaptureResult shot) {
        shot.suggestedName = title;
        endCapture();
        deliver(shot);
    });
}

void CaptureFlow::copyText(const QImage &region)
{
    const QPointer<CaptureFlow> self(this);
    m_platform.recognize(region, [self](std::optional<QString> text) {
        if (!self)
            return;
        // No result and an empty result are told alike, and the clipboard keeps what it had.
        if (!text || text->isEmpty()) {
            HUD::show(QStringLiteral("No se encontró texto"), QStringLiteral("text.magnifyingglass"));
            return;
        }
        Clipboard::copy(*text);
        // Blank lines do not count: "a\n\nb\n" gives 2.
        const qsizetype lines = text->split(u'\n', Qt::SkipEmptyParts).size();
        const QString told = lines == 1 ? QStringLiteral("Texto copiado")
                                        : QString::number(lines) + QStringLiteral(" líneas de texto copiadas");
        HUD::show(told, QStringLiteral("text.viewfinder"));
    });
}

void CaptureFlow::copyColor(const QString &hex)
{
    Clipboard::copy(hex);
    HUD::show(QStringLiteral("Color ") + hex + QStringLiteral(" copiado"), QStringLiteral("eyedropper"),
              colorFromHex(hex));
}

CaptureFlow::Kept CaptureFlow::copyAndSave(const CaptureResult &shot)
{
    // The clipboard and the file get the same PNG: encoding a screen takes longer than the rest
    // of the capture together, so it is done once.
    std::optional<QByteArray> png;
    // Skipped when neither setting is on, which spares the encoding; `png` then stays empty.
    if (m_settings.autoCopy() || m_settings.autoSave())
        png = Exporter::pngData(shot.image, shot.pixelScale);

    // A failure is told at once; only one toast shows at a time, so no success toast follows it.
    Kept kept;
    // False both when copying is off and when there is no PNG; the branch below tells the two
    // apart, and only the second is a failure.
    kept.copied = m_settings.autoCopy() && png;
    if (kept.copied) {
        Clipboard::copy(shot.image, shot.pixelScale, *png);
    } else if (m_settings.autoCopy()) {
        HUD::show(QStringLiteral("No se pudo copiar la imagen"), failedSymbol);
        kept.failed = true;
    }
    if (m_settings.autoSave()) {
        QString error;
        // Without a PNG, the image's own save says why it cannot be encoded.
        const QString folder = m_settings.saveFolder();
        kept.savedFile = png ? Exporter::quickSave(folder, *png, shot.suggestedName, &error)
                             : Exporter::quickSave(folder, shot.image, shot.pixelScale, shot.suggestedName, &error);
        if (!kept.savedFile) {
            HUD::show(QStringLiteral("No se pudo guardar: ") + error, failedSymbol);
            kept.failed = true;
        }
    }
    return kept;
}

void CaptureFlow::deliver(const CaptureResult &shot)
{
    // Played before the encoding, so the sound does not wait for it.
    if (m_settings.playSound())
        m_platform.sound->play("screen-capture");
    // Has to come before the switch: the thumbnail needs the saved file, and the toasts need to
    // know what succeeded.
    const Kept kept = copyAndSave(shot);

    switch (m_settings.afterCapture()) {
    case AfterCapture::editor:
        // Forgotten and not reactivated, because the editor is to have the focus.
        m_previousWindow.reset();
        m_openEditor(shot);
        break;
    case AfterCapture::thumbnail:
        reactivatePreviousWindow();
        showThumbnail(shot, kept.savedFile);
        break;
    case AfterCapture::copyOnly:
        reactivatePreviousWindow();
        if (kept.failed)
            break;
        // When the picture was both copied and saved, only the copy is told; when neither setting
        // is on, no toast appears.
        if (kept.copied)
            HUD::show(QStringLiteral("Captura copiada"), doneSymbol);
        else if (kept.savedFile)
            HUD::show(QStringLiteral("Captura guardada"), doneSymbol);
        break;
    }
}

void CaptureFlow::showThumbnail(const CaptureResult &shot, const std::optional<QString> &savedFile)
{
    auto *thumbnail = new ThumbnailController(m_settings, shot, savedFile);
    giveFreedMemoryBackAfter(thumbnail);
    m_thumbnail = thumbnail;
    thumbnail->onClose = [self = QPointer<CaptureFlow>(this), thumbnail = QPointer<ThumbnailController>(thumbnail)] {
        // An older thumbnail may close after a newer one has taken its place; the comparison keeps
        // it from clearing the newer one's pointer.
        if (self && self->m_thumbnail == thumbnail)
            self->m_thumbnail = nullptr;
    };
    thumbnail->show();
}

void CaptureFlow::reactivatePreviousWindow()
{
    if (m_previousWindow)
        m_platform.windows->activate(*m_previousWindow);
    // Reset after use, so one capture gives the focus back at most once.
    m_previousWindow.reset();
}

void CaptureFlow::report(const std::exception &error)
{
    // Ends the capture before the error is told, just as the successful paths end it before
    // deliver().
    endCapture();
    ScreenCapture::report(error, *m_platform.permission);
}
