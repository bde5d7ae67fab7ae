#include "shell/thumbnail/ThumbnailPanel.h"

#include "platform/x11/WorkspaceHints.h"
#include "shell/thumbnail/ThumbnailView.h"

#include <QRegion>
#include <QScreen>

ThumbnailPanel::ThumbnailPanel(bool translucent, QScreen *screen)
    : m_translucent(translucent)
{
    setObjectName(QStringLiteral("Thumbnail"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    // Qt shows tooltips only for the active window, which this one never is.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);
    if (screen)
        setScreen(screen);
    winId();
    WorkspaceHints::showOnAllWorkspaces(windowHandle());
}

void ThumbnailPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Again once mapped: some window managers read the hint only from a message.
    WorkspaceHints::showOnAllWorkspaces(windowHandle());
}

void ThumbnailPanel::setView(ThumbnailView *view)
{
    m_view = view;
    view->setParent(this);
    view->move(0, 0);
    setFixedSize(view->size());
    if (!m_translucent) {
        setMask(QRegion(view->imageShape().toFillPolygon().toPolygon()));
    }
}
