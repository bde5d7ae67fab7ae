#pragma once

#include "platform/x11/CaptureSession.h"

#include <functional>

// A display server made of lists; by default each grab gives an image filled with the display's
// left edge (as a grey level), so tests can tell which area was read.
class FakeSession final : public CaptureSession {
public:
    QList<DisplayInfo> displayList;
    QList<WindowInfo> windowList;
    std::function<QImage(const QRect&)> onGrabArea = [](const QRect& area) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(qRgb(area.x() % 256, 0, 0));
        return image;
    };
    int areaGrabs = 0;

    QList<DisplayInfo> displays() override { return displayList; }
    QList<WindowInfo> windows() override { return windowList; }
    QImage grabArea(const QRect& area) override
    {
        ++areaGrabs;
        return onGrabArea(area);
    }
    QImage grabWindow(const WindowInfo& window) override { return onGrabArea(window.frame); }
};
