#pragma once

#include "document/RawValue.h"

#include <QString>

// The looks of an arrow, in the order of the arrow options bar. `double` is a C++ keyword,
// so that case is spelt `double_`; its raw value stays "double".
enum class ArrowStyle { sketch, outline, filled, line, double_ };

template <>
QList<ArrowStyle> allCases<ArrowStyle>();

QString rawValue(ArrowStyle style);
// Identity of a style in lists: its raw value.
QString id(ArrowStyle style);
QString title(ArrowStyle style);
