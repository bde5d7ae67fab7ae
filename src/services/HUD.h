#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Toasts: the usual way the program tells the user that an action succeeded or failed.
namespace HUD {

// Shows `message` near the bottom of the screen under the mouse, with the symbol image named
// `symbol` ("checkmark.circle.fill", "xmark.octagon", ...) or, given a tint, a dot of that
// colour instead. It replaces any toast on screen at once, fades in, stays two seconds and
// fades out. It never takes focus or clicks. GUI thread only.
void show(const QString &message, const QString &symbol, std::optional<QColor> tint = std::nullopt);

// Shows the toast as show() does, but without taking the place of one on screen: it waits
// until that one, and any that replaces it meanwhile, has gone.
void showNext(const QString &message, const QString &symbol);

} // namespace HUD
