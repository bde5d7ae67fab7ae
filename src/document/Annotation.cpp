/*
 * Constructs annotations and compares them field by field, id included, so two built separately
 * differ even when they look identical.
 */
#include "document/Annotation.h"

#include <utility>

Annotation::Annotation(AnnotationKind kind, QPointF start, QPointF end, QColor color, qreal lineWidth)
    : kind(kind), start(start), end(end), color(std::move(color)), lineWidth(lineWidth)
{
}

bool Annotation::sameAs(const Annotation &b) const
{
    // Compares cache keys, not pixels: copies still sharing their data match, while equal pictures
    // loaded separately do not. Two absent images match.
    const auto sameImage = [](const std::optional<QImage> &x, const std::optional<QImage> &y) {
        return x.has_value() == y.has_value() && (!x || x->cacheKey() == y->cacheKey());
    };
    return id == b.id && kind == b.kind && start == b.start && end == b.end && points == b.points && color == b.color
           && lineWidth == b.lineWidth && filled == b.filled && text == b.text && fontSize == b.fontSize
           && number == b.number && blurStyle == b.blurStyle && sameImage(image, b.image)
           && arrowStyle == b.arrowStyle && handwritten == b.handwritten && control == b.control
           && pointer == b.pointer && boxWidth == b.boxWidth;
}
