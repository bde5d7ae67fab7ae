#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The program's icons, drawn in code: the application icon (a chalkboard tile with a wooden rim,
// chalk corner brackets and a chalk stroke ending in a yellow dot) and the tray glyph. Drawing
// needs no application object, so the iconset can be written without a display.
namespace AppIcon {

// The icon as a `size` x `size` premultiplied image; null when `size` is not positive or the
// image cannot be allocated.
QImage render(int size);

// Writes the ten PNG files of an iconset ("icon_16x16.png" ... "icon_512x512@2x.png") into
// `folder`, created with its parents when missing. Every file is attempted; false, with the
// first failure described in `error`, when the folder or any file could not be written.
bool writeIconset(const QString &folder, QString *error = nullptr);

// The tray glyph (corner brackets and a stroke, no fill) on a transparent `pixels` x `pixels`
// image: light strokes with a thin dark edge, so it reads on dark and light panels alike. Its
// geometry is laid out on 18 x 18 and scaled.
QImage statusBarImage(int pixels);
// The glyph at the sizes tray hosts ask for.
QIcon statusIcon();
// The application icon at the sizes window managers and task bars use.
QIcon windowIcon();

} // namespace AppIcon
