#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>

// A QScreen as the capture thread needs it; QScreen itself belongs to the GUI thread.
struct ScreenInfo {
    QPointer<QScreen> screen;
    QString name;
    QRect geometry;   // logical pixels, Qt's global coordinates
    qreal pixelScale = 1;
};

// What a capture reads on the GUI thread before it goes off it.
struct CaptureContext {
    QList<ScreenInfo> screens;
    QPointF pointer;   // logical pixels, Qt's global coordinates
    qint64 ownProcessId = 0;

    // GUI thread.
    static CaptureContext current();
};
