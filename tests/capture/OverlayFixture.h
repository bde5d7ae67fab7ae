#pragma once

#include "capture/CaptureOverlayController.h"
#include "capture/OverlayView.h"
#include "capture/OverlayWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryFile>

#include <memory>

// Two displays side by side on the offscreen platform: "left" 640x480 at scale 1 and "right"
// 400x320 at scale 2 (800x640 pixels). Call before the QApplication exists.
inline void useTwoOffscreenDisplays()
{
    static QTemporaryFile config;
    if (!config.open())
        qFatal("no temporary file for the screen configuration");
    config.write(R"({"screens":[
        {"name":"left","x":0,"y":0,"width":640,"height":480,"dpr":1},
        {"name":"right","x":640,"y":0,"width":400,"height":320,"dpr":2}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

// A picture in which every pixel differs from its neighbours, so a cut shows where it was made.
inline QImage patternImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255));
    }
    return image;
}

inline FrozenScreens frozenScreens(const QList<WindowCandidate> &windows = {})
{
    FrozenScreens frozen;
    for (QScreen *screen : QGuiApplication::screens()) {
        const qreal scale = screen->devicePixelRatio();
        const QRect native(screen->geometry().topLeft(), screen->geometry().size() * scale);
        frozen.displays.append({screen, {screen->name(), native, frozen.displays.isEmpty()},
                                patternImage(native.size()), scale});
    }
    frozen.windows = windows;
    return frozen;
}

// Records what the overlay hands out, and in what state the overlay was at that moment.
struct OutcomeLog {
    QList<OverlayOutcome> outcomes;
    bool panelsGoneAtCompletion = true;
    const CaptureOverlayController *controller = nullptr;
};

inline std::unique_ptr<CaptureOverlayController> makeOverlay(OverlayMode mode, OutcomeLog &log,
                                                             const QList<WindowCandidate> &windows = {})
{
    auto completion = [&log](const OverlayOutcome &outcome) {
        log.outcomes.append(outcome);
        if (log.controller && !log.controller->windows().isEmpty())
            log.panelsGoneAtCompletion = false;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<OverlayWindow *>(widget) && widget->isVisible())
                log.panelsGoneAtCompletion = false;
        }
    };
    auto controller = std::make_unique<CaptureOverlayController>(mode, frozenScreens(windows), completion);
    log.controller = controller.get();
    return controller;
}

// Pointer input at fractional positions, which QTest's widget functions cannot give.
inline void sendMouse(QWidget *view, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, view->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(view, &event);
}

inline void drag(QWidget *view, const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

inline OverlayView *viewOn(const CaptureOverlayController &controller, int display)
{
    return controller.windows().at(display)->contentView();
}
