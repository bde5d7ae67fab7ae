#pragma once

#include "../OffscreenScreens.h"
#include "capture/CaptureResult.h"
#include "editor_window/Motion.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

constexpr const char *laptopScreen = R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1440,"height":900,"dpr":1}]})";

// Offscreen displays (by default one of 1440 x 900 points at scale 1) and animations off.
// Call before the QApplication exists.
inline void useEditorTestSetup(const char *screens = laptopScreen)
{
    useOffscreenScreens(screens);
    Motion::setEnabled(false);
}

// Puts the mouse in the middle of the display of that name, where editors and pins open; null
// when there is no such display.
inline QScreen *pointAtScreen(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            QCursor::setPos(screen->geometry().center());
            return screen;
        }
    }
    return nullptr;
}

// A screenshot-like capture: light page, dark text bars and a blue header.
inline CaptureResult sampleShot(QSize size = QSize(1200, 700), qreal pixelScale = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 10), QColor(0x2B, 0x5C, 0xD6));
    for (int line = 0; line < 12; ++line)
        painter.fillRect(QRect(size.width() / 12, size.height() / 6 + line * size.height() / 18,
                               size.width() * (5 + line % 4) / 12, size.height() / 60),
                         QColor(0x30, 0x33, 0x38));
    painter.end();
    return CaptureResult{image, pixelScale, QStringLiteral("Notas")};
}

// Lets queued work and deferred deletions run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
