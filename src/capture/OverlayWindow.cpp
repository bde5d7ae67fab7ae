#include "capture/OverlayWindow.h"

#include "capture/OverlayView.h"
#include "platform/x11/InputGrab.h"
#include "platform/x11/WindowBuffer.h"

namespace {

// Another program's grab (a menu that is closing) usually ends within a few frames.
constexpr int grabRetryMs = 50;
constexpr int grabAttempts = 20;

}

OverlayWindow::OverlayWindow(const QRect &screenFrame)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::BypassWindowManagerHint | Qt::NoDropShadowWindowHint)
{
    // The view paints every pixel over the frozen image; nothing translucent, so no compositor
    // is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setGeometry(screenFrame);
    m_grabRetry.setSingleShot(true);
    m_grabRetry.setInterval(grabRetryMs);
    connect(&m_grabRetry, &QTimer::timeout, this, &OverlayWindow::grabInput);
}

OverlayWindow::~OverlayWindow()
{
    // The pages still being mapped in go with the window's buffer.
    m_bufferPrepared.waitForFinished();
}

void OverlayWindow::setContentView(OverlayView *view)
{
    if (m_contentView) {
        m_contentView->hide();
        m_contentView->deleteLater();
    }
    m_contentView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

void OverlayWindow::makeKey()
{
    // Entering the key panel changes nothing; grabbing again would wait until the X server has
    // done all it was sent before, whole frames included.
    if (isKey() && m_grabbed)
        return;
    activateWindow();
    if (m_contentView) {
        m_contentView->setFocus(Qt::OtherFocusReason);
        m_contentView->grabKeyboard();
    }
    m_grabAttempts = 0;
    grabInput();
}

bool OverlayWindow::isKey() const
{
    return m_contentView && QWidget::keyboardGrabber() == m_contentView;
}

void OverlayWindow::grabInput()
{
    if (!isVisible() || !windowHandle())
        return;
    m_grabbed = InputGrab::grab(windowHandle());
    if (!m_grabbed && ++m_grabAttempts < grabAttempts)
        m_grabRetry.start();
}

void OverlayWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Panels are shown together and painted after: every buffer is made before any frame goes out.
    if (QBackingStore *store = backingStore())
        m_bufferPrepared = WindowBuffer::prepare(store, size());
}

void OverlayWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_contentView)
        m_contentView->setGeometry(rect());
}

void OverlayWindow::hideEvent(QHideEvent *event)
{
    m_grabRetry.stop();
    m_grabbed = false;
    if (m_contentView && isKey())
        m_contentView->releaseKeyboard();
    QWidget::hideEvent(event);
}
