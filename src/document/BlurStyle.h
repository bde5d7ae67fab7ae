#pragma once

#include "document/RawValue.h"

#include <QString>

// How a blur region treats the image under it.
enum class BlurStyle { pixelate, blur };

template <>
QList<BlurStyle> allCases<BlurStyle>();

QString rawValue(BlurStyle style);
QString title(BlurStyle style);
