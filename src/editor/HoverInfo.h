#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>

// The readout of the editor bar: the colour of the image pixel under the pointer and the
// canvas zoom. Only the canvas writes it; every assignment is announced, also of the value
// already held.
class HoverInfo : public QObject {
    Q_OBJECT

public:
    explicit HoverInfo(QObject* parent = nullptr);

    // "#RRGGBB" of the pixel under the pointer; nothing when the pointer is off the image.
    const std::optional<QString>& hex() const { return hex_; }
    void setHex(std::optional<QString> hex);

    const std::optional<QColor>& color() const { return color_; }
    void setColor(std::optional<QColor> color);

    // Puts the hex text on the clipboard and says so in a toast tinted with the colour;
    // nothing while the pointer is off the image.
    void copyHex() const;

    // Canvas zoom in percent.
    int zoom() const { return zoom_; }
    void setZoom(int zoom);

signals:
    void changed();

private:
    std::optional<QString> hex_;
    std::optional<QColor> color_;
    int zoom_ = 100;
};
