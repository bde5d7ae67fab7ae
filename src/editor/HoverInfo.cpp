#include "editor/HoverInfo.h"

HoverInfo::HoverInfo(QObject* parent) : QObject(parent) {}

void HoverInfo::setHex(std::optional<QString> hex)
{
    hex_ = std::move(hex);
    emit changed();
}

void HoverInfo::setColor(std::optional<QColor> color)
{
    color_ = color;
    emit changed();
}

void HoverInfo::setZoom(int zoom)
{
    zoom_ = zoom;
    emit changed();
}
