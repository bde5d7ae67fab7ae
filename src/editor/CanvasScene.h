#pragma once

#include "document/BeautifySettings.h"
#include "document/Document.h"
#include "document/Renderer.h"

#include <QRectF>

#include <optional>

// Everything the canvas's composition is drawn from: the document, its frame and what the
// editor lays over them. Copies are cheap: the image and the annotation list are shared.
struct CanvasScene {
    Document doc;
    BeautifySettings beautify;
    Renderer::Overlay overlay;

    // The part of the image, in image points, in which this scene may be drawn differently from
    // `before`: empty when nothing differs, nothing when anything may (another image, frame,
    // crop or scale, or annotations drawn in another order).
    std::optional<QRectF> changedSince(const CanvasScene &before) const;

    // Where an annotation's drawing, shadow, selection box and edit nodes may reach, in image
    // points, at `pointScale` image points per view point.
    static QRectF reach(const Annotation &annotation, qreal pixelScale, qreal pointScale);
};
