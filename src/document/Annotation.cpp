#include "document/Annotation.h"

#include <utility>

Annotation::Annotation(AnnotationKind kind, QPointF start, QPointF end, QColor color, qreal lineWidth)
    : kind(kind), start(start), end(end), color(std::move(color)), lineWidth(lineWidth)
{
}
