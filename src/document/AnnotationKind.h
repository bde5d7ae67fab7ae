#pragma once

// What an annotation is; it decides which of the annotation's fields carry its shape.
// A callout is a `text` annotation with `filled` set.
enum class AnnotationKind { arrow, rectangle, ellipse, line, pen, highlighter, text, step, blur, image };
