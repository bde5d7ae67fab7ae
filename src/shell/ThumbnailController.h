#pragma once

#include "capture/CaptureResult.h"
#include "platform/desktop/FreedesktopFileViewer.h"

#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QImage;
class QMimeData;
class QTimer;
class Settings;
class QWidget;
class ThumbnailPanel;

// The small floating picture of a capture that appears in the bottom-right corner of the screen
// under the mouse after a capture: it slides in without taking the focus, offers to annotate,
// copy or save the capture, opens it in an editor on a click, hands it to other programs as a
// PNG file on a drag, and closes itself about 8 seconds after it appeared unless the pointer
// rests on it.
//
// Once shown, the controller owns itself: when it has closed it runs onClose and deletes itself
// later, so owners hold it by QPointer. One that is never shown is its creator's to delete.
class ThumbnailController : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `savedURL`: the path of the file automatic saving wrote for this capture, if any. Saving
    // goes into the capture folder of `settings`, which must outlive the controller.
    ThumbnailController(const Settings &settings, const CaptureResult &shot, const std::optional<QString> &savedURL,
                        FileViewer &viewer = FreedesktopFileViewer::instance());
    ~ThumbnailController() override;

    const CaptureResult &shot() const { return m_shot; }

    // Builds the panel, slides it in and starts the check that closes it. Once per controller.
    void show();
    // Hides the panel (fading it out and moving it right when animated), then runs onClose;
    // every later call does nothing.
    void close(bool animated);
    // Closes at once and opens the capture in an editor of the running application.
    void edit();
    // Copies the capture as taken, says so and closes.
    void copy();
    // Shows the capture's file in the file manager, saving it first when it has none, and closes.
    void save();
    // What a drag of the image carries: the capture's PNG file as a URL and its bytes; nothing
    // when no file could be written. The caller owns it.
    QMimeData *dragProvider();
    // Runs the drag from `source`, with `picture` under the pointer; the thumbnail stays open.
    void drag(QWidget *source, const QImage &picture);

    // Run once, after the panel has gone; set before show().
    std::function<void()> onClose;

    // The window between show() and close(); null otherwise.
    ThumbnailPanel *panel() const { return m_panel; }
    // The time the closing check compares with; tests turn it by hand.
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    void tick();
    void finishClosing();
    std::optional<QString> existingSavedFile() const;
    std::optional<QString> temporaryFile();

    CaptureResult m_shot;
    std::optional<QString> m_savedURL;
    const Settings &m_settings;
    FileViewer &m_viewer;
    Clock m_clock;
    // The window lives as long as the controller; m_panel says whether it is up.
    std::unique_ptr<ThumbnailPanel> m_window;
    ThumbnailPanel *m_panel = nullptr;
    QPointer<QAbstractAnimation> m_motion;   // deletes itself when it ends
    QTimer *m_timer = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    // The PNG written for drags, reused by every drag; it outlives the thumbnail, since the
    // program it was dropped on may read it later.
    std::optional<QString> m_temporaryFile;
    bool m_dragging = false;
    bool m_closed = false;
};
