#pragma once

#include <QBrush>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Symbol images, named throughout the program as "checkmark.circle.fill", "xmark.octagon" and so
// on, drawn from the freedesktop icon theme: the user's theme first, then Breeze. The few that no
// theme draws as they read are painted in code.
namespace SymbolIcon {

// The icon of a symbol name; a null icon for a name the table does not know or that no
// installed theme has.
QIcon icon(const QString &symbol);

// Every symbol name the table knows.
QStringList names();

// The symbol as a template filled with `brush`: its shape is the icon's coverage, and the
// white details of coloured icons (the tick in a green badge) are cut out of it. Null when
// the symbol has no icon. `size` is in logical pixels; the image carries `devicePixelRatio`.
QImage tinted(const QString &symbol, const QSize &size, qreal devicePixelRatio, const QBrush &brush);

} // namespace SymbolIcon
