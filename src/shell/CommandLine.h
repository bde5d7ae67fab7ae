#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The program's flags: whole, case-sensitive arguments ("--open=x" is not "--open"), searched
// from the program path on; the first occurrence counts.
namespace CommandLine {

// The argument after the first `flag`; nothing when the flag is absent or the last argument.
std::optional<QString> valueAfter(const QStringList &arguments, QStringView flag);

} // namespace CommandLine
