#pragma once

#include <QList>
#include <QRect>
#include <QString>

// One monitor of the X screen.
struct DisplayInfo {
    QString name;     // the RandR monitor name, which Qt also gives its QScreen
    QRect geometry;   // native pixels of the root window
    bool primary = false;
};

class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    // The primary monitor first, then the others in the server's order.
    virtual QList<DisplayInfo> displays() = 0;
};
