#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

// The program's flags: whole, case-sensitive arguments ("--open=x" is not "--open"), searched
// from the program path on; the first occurrence counts.
namespace CommandLine {

// The argument after the first `flag`; nothing when the flag is absent or the last argument.
std::optional<QString> valueAfter(const QStringList &arguments, QStringView flag);

// The file URL of a file named on the command line, relative names from the current folder.
// It keeps the name's bytes, which need not be valid UTF-8, where QString would replace them.
QUrl fileUrl(const QByteArray &argument);

} // namespace CommandLine
