#pragma once

#include "document/Annotation.h"

#include <QImage>
#include <QList>

// Fixed data the self-test works on instead of a real capture: a synthetic 1400 x 900
// screenshot (a capture at pixel scale 2) and annotation sets placed on it. Every call makes
// new annotations with new ids.
namespace SelfTest {

// The synthetic screenshot, or a null image when no bitmap could be made.
QImage sampleImage();
// Sixteen annotations of every kind but image, in drawing order.
QList<Annotation> sampleAnnotations();
// Four callouts with pointers, for "callouts.png".
QList<Annotation> calloutSet();
// Four numbered steps, three with pointers, for "steps.png".
QList<Annotation> stepSet();
// Hand-drawn arrows and handwritten texts, for "sketch.png".
QList<Annotation> sketchSet();

} // namespace SelfTest
