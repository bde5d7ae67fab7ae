#pragma once

#include <QPainterPath>
#include <QPointF>

#include <optional>

// Outline pieces shared by the path builders and the annotation drawing.

// A path that fills the union of two simple closed outlines under the non-zero rule: both
// outlines, the second turned to run the same way round as the first, so that where they
// overlap their windings add up instead of cancelling. Curves stay curves at every zoom. Fill
// or clip with it; stroked, it would show the edges that lie inside the union.
QPainterPath filledUnion(const QPainterPath &a, const QPainterPath &b);

// The pointed tail of a numbered badge towards the tip, from slightly inside the disc; nothing
// when the tip is within 1.05 radii of the centre.
std::optional<QPainterPath> badgeTail(QPointF center, qreal radius, QPointF tip);
