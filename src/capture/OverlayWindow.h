#pragma once

#include <QFuture>
#include <QTimer>
#include <QWidget>

class OverlayView;

// The full-screen panel that covers one display while the overlay is up: frameless, above
// everything, opaque. It bypasses the window manager, which is what puts it over panels and
// docks; for the same reason the window manager never gives it the keyboard, so the panel
// that should get keys (the key panel) grabs pointer and keyboard.
class OverlayWindow : public QWidget {
    Q_OBJECT

public:
    explicit OverlayWindow(const QRect &screenFrame);
    ~OverlayWindow() override;

    OverlayView *contentView() const { return m_contentView; }
    // Takes ownership; nullptr drops the current view (deleted later: its handler may be running).
    void setContentView(OverlayView *view);

    // Keys go to this panel's view from now on.
    void makeKey();
    bool isKey() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void grabInput();

    OverlayView *m_contentView = nullptr;
    QFuture<void> m_bufferPrepared;
    QTimer m_grabRetry;
    int m_grabAttempts = 0;
    bool m_grabbed = false;
};
