#pragma once

#include "document/Annotation.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

// What only the editor shows on top of a document, drawn by Renderer::draw in image pixels
// inside the image's clip. Node sizes scale with pointScale, crop hairlines with one over the
// device scale, so both look the same at every zoom.
namespace Renderer {

// The grab points of an annotation that has nodes: arrow, line, step, image and callout.
void drawNodes(const Annotation &annotation, qreal pointScale, QPainter &ctx);

// Shades the image outside the crop rectangle and marks the rectangle with thirds, a frame
// and corner marks.
void drawCropOverlay(const QRectF &crop, const QSizeF &imageSize, QPainter &ctx);

} // namespace Renderer
