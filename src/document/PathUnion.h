#pragma once

#include <QPainterPath>

// The union of two filled outlines under the non-zero rule. Qt flattens curves when it unites
// paths, with a tolerance in the paths' own units; the union is worked out at a larger scale
// so that a badge stays round on a zoomed canvas.
QPainterPath unitedOutline(const QPainterPath &a, const QPainterPath &b);
