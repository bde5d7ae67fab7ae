#pragma once

#include "document/RawValue.h"

#include <QString>

// The editor-window edge at which the tool palette docks.
enum class PaletteEdge { bottom, top, left, right };

template <>
QList<PaletteEdge> allCases<PaletteEdge>();

QString rawValue(PaletteEdge edge);
QString id(PaletteEdge edge);
QString title(PaletteEdge edge);
// Whether the palette is laid out as a column at this edge.
bool isVertical(PaletteEdge edge);
