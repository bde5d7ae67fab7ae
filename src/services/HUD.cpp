#include "services/HUD.h"

#include "platform/x11/Compositor.h"
#include "services/HUDView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

constexpr int fadeInMs = 180;
constexpr int visibleMs = 2000;
constexpr int fadeOutMs = 300;
constexpr int aboveBottom = 56;

// The toast on screen or fading out. Its pending hide is a timer it owns, so removing the
// panel cancels the hide with it.
QPointer<HUDView> panel;

struct Waiting {
    QString message;
    QString symbol;
};
// Toasts of showNext() that wait for the screen to be free of toasts, oldest first.
QList<Waiting> waiting;

void orderOut(HUDView *view)
{
    view->hide();
    view->deleteLater();
}

void fade(HUDView *view, qreal to, int ms, const std::function<void()> &done = {})
{
    auto *animation = new QPropertyAnimation(view, "windowOpacity", view);
    animation->setDuration(ms);
    animation->setEndValue(to);
    if (done)
        QObject::connect(animation, &QPropertyAnimation::finished, view, done);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void hide(HUDView *view)
{
    fade(view, 0, fadeOutMs, [view] {
        if (panel == view)
            panel = nullptr;
        orderOut(view);
    });
}

QScreen *screenUnderMouse()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

void HUD::show(const QString &message, const QString &symbol, std::optional<QColor> tint)
{
    if (panel)
        orderOut(panel);

    QScreen *screen = screenUnderMouse();
    auto *view = new HUDView(message, symbol, tint, screen, Compositor::isActive());
    if (screen) {
        const QRect visible = screen->availableGeometry();
        view->move(visible.left() + (visible.width() - view->width()) / 2,
                   visible.bottom() + 1 - aboveBottom - view->height());
    }
    view->setWindowOpacity(0);
    view->show();
    fade(view, 1, fadeInMs);
    panel = view;
    // Gone with no toast after it: the next waiting one takes the screen.
    QObject::connect(view, &QObject::destroyed, [] {
        if (!panel && !waiting.isEmpty()) {
            const Waiting next = waiting.takeFirst();
            show(next.message, next.symbol);
        }
    });

    auto *hideWork = new QTimer(view);
    hideWork->setObjectName(QStringLiteral("hideWork"));
    hideWork->setSingleShot(true);
    QObject::connect(hideWork, &QTimer::timeout, view, [view] { hide(view); });
    hideWork->start(visibleMs);
}

void HUD::showNext(const QString &message, const QString &symbol)
{
    if (panel)
        waiting.append({message, symbol});
    else
        show(message, symbol);
}
