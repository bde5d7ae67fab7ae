#pragma once

#include "document/RawValue.h"

#include <QChar>
#include <QString>

// The editor's tools, in the order of their buttons.
enum class Tool { select, arrow, rectangle, ellipse, line, pen, highlighter, eraser, text, step, blur, crop };

template <>
QList<Tool> allCases<Tool>();

QString rawValue(Tool tool);
// Identity of a tool in lists: its raw value.
QString id(Tool tool);
// The Spanish name on the tool's button and in its help text.
QString title(Tool tool);
// The name of the symbol image drawn on the tool's button.
QString symbol(Tool tool);
// The lower-case key that picks the tool on the canvas.
QChar shortcut(Tool tool);
// Whether the fill toggle applies to what the tool draws (a filled text is a callout).
bool supportsFill(Tool tool);
