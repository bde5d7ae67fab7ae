#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// String-valued enumerations: each declares rawValue(T) beside itself and specialises
// allCases<T>() in declaration order; fromRawValue<T>() is then the same for all of them.
template <typename T>
QList<T> allCases();

// The cases 0, 1, ... count - 1 of an enumeration numbered from zero in declaration order.
template <typename T>
QList<T> casesUpTo(int count)
{
    QList<T> cases;
    for (int i = 0; i < count; ++i)
        cases.append(static_cast<T>(i));
    return cases;
}

// The case whose raw value is exactly `raw` (case-sensitive), or nothing.
template <typename T>
std::optional<T> fromRawValue(QStringView raw)
{
    for (T value : allCases<T>()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
