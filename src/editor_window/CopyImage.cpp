/*
 * Copies an image and reports the outcome in one toast; the caller's message appears only after
 * the copy has succeeded.
 */
#include "editor_window/CopyImage.h"

#include "services/Clipboard.h"
#include "services/HUD.h"

bool copyImageAndTell(const QImage &image, qreal pixelScale, const QString &message, const QString &symbol)
{
    if (!Clipboard::copy(image, pixelScale)) {
        HUD::show(QStringLiteral("No se pudo copiar la imagen"), QStringLiteral("xmark.octagon"));
        return false;
    }
    HUD::show(message, symbol);
    return true;
}
