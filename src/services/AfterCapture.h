#pragma once

#include "document/RawValue.h"

#include <QString>

// What follows a capture, in the order of the preferences picker.
enum class AfterCapture { editor, thumbnail, copyOnly };

template <>
QList<AfterCapture> allCases<AfterCapture>();

QString rawValue(AfterCapture value);
QString id(AfterCapture value);
// The preferences picker's item.
QString title(AfterCapture value);
