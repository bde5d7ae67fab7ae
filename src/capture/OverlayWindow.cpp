#include "capture/OverlayWindow.h"

#include "capture/OverlayView.h"
#include "platform/x11/InputGrab.h"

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
    if (!InputGrab::grab(windowHandle()) && ++m_grabAttempts < grabAttempts)
        m_grabRetry.start();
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
    if (m_contentView && isKey())
        m_contentView->releaseKeyboard();
    QWidget::hideEvent(event);
}
