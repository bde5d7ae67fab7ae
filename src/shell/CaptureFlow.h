#pragma once

#include "capture/CaptureOverlayController.h"
#include "capture/CaptureResult.h"
#include "capture/OCR.h"
#include "capture/WhenDone.h"
#include "platform/x11/CaptureSession.h"
#include "shell/CaptureAction.h"
#include "shell/thumbnail/ThumbnailController.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class EventSound;
class ScreenPermission;
class Settings;
class WindowActivation;

// One capture from its trigger to the user seeing the result: the checks, freezing the screens
// and the selection overlay, what each outcome of the overlay leads to, and the delivery of an
// image as the settings say (sound, clipboard, capture folder, then editor, thumbnail or toast).
// The focus goes back to the window that was in front before the capture, except when an editor
// opens. One capture runs at a time: a trigger while one is under way is ignored. GUI thread only.
class CaptureFlow : public QObject {
    Q_OBJECT

public:
    // What the flow needs of the system; tests pass fakes.
    struct Platform {
        SessionOpener openSession;
        ScreenPermission *permission = nullptr;
        std::function<void(const QImage &, OCR::Completion)> recognize;
        EventSound *sound = nullptr;
        WindowActivation *windows = nullptr;
        // Starts loading the recognition engine while the user selects the text.
        std::function<void()> prepareRecognition;

        // The X server, Tesseract, the sound theme and the window manager.
        static Platform system();
    };
    using EditorOpener = std::function<void(const CaptureResult &)>;

    CaptureFlow(Settings &settings, Platform platform, EditorOpener openEditor, QObject *parent = nullptr);
    ~CaptureFlow() override;

    // Readies what the first capture would otherwise wait for: the connection to the X server.
    // Shows nothing.
    void prepare();
    // Starts a capture, unless one is under way or the screen may not be read.
    void perform(CaptureAction action);
    // Hands a captured image to the user as the settings say.
    void deliver(const CaptureResult &shot);

    bool isCapturing() const { return m_inFlight; }
    CaptureOverlayController *overlay() const { return m_overlay; }
    ThumbnailController *thumbnail() const { return m_thumbnail; }
    std::optional<quint32> previousWindow() const { return m_previousWindow; }

private:
    // What automatic copying and saving made of a capture.
    struct Kept {
        bool copied = false;
        std::optional<QString> savedFile;
        bool failed = false;   // and said so in a toast
    };

    void freezeAndSelect(OverlayMode mode);
    void captureFullScreen();
    void overlayFinished(const OverlayOutcome &outcome);
    void captureWindow(const WindowInfo &window, const QString &title);
    void copyText(const QImage &region);
    void copyColor(const QString &hex);
    Kept copyAndSave(const CaptureResult &shot);
    void showThumbnail(const CaptureResult &shot, const std::optional<QString> &savedFile);
    // Every way a capture ends passes here before its result is handed on.
    void endCapture() { m_inFlight = false; }
    void reactivatePreviousWindow();
    void report(const std::exception &error);
    // Continues on the GUI thread with the operation's result; a failure is reported instead.
    template <typename T, typename Next>
    void whenDone(QFuture<T> operation, Next next);

    Settings &m_settings;
    Platform m_platform;
    EditorOpener m_openEditor;
    bool m_inFlight = false;
    CaptureOverlayController *m_overlay = nullptr;
    QPointer<ThumbnailController> m_thumbnail;
    std::optional<quint32> m_previousWindow;
};

template <typename T, typename Next>
void CaptureFlow::whenDone(QFuture<T> operation, Next next)
{
    ::whenDone(std::move(operation), this, std::move(next), [this](const std::exception &error) { report(error); });
}
