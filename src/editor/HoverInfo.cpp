/*
 * Holds the pixel colour and zoom for the editor bar and emits changed() from each setter, so a
 * hex text and a colour set in turn reach listeners as two announcements.
 */
#include "editor/HoverInfo.h"

#include "services/Clipboard.h"
#include "services/HUD.h"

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

void HoverInfo::copyHex() const
{
    if (!hex_)
        return;
    Clipboard::copy(*hex_);
    HUD::show(QStringLiteral("Color ") + *hex_ + QStringLiteral(" copiado"), QStringLiteral("eyedropper"), color_);
}
