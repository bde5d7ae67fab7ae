#pragma once

#include <QPainterPath>
#include <QPointF>

#include <optional>

// Outline pieces shared by the path builders and the annotation drawing.

// The union of two filled outlines under the non-zero rule. Qt flattens curves when it unites
// paths, with a tolerance in the paths' own units; the union is worked out at a larger scale
// so that a badge stays round on a zoomed canvas.
QPainterPath unitedOutline(const QPainterPath &a, const QPainterPath &b);

// The pointed tail of a numbered badge towards the tip, from slightly inside the disc; nothing
// when the tip is within 1.05 radii of the centre.
std::optional<QPainterPath> badgeTail(QPointF center, qreal radius, QPointF tip);
