#pragma once

#include "document/RawValue.h"

#include <QColor>
#include <QString>

#include <optional>

// How a value from the store or a settings file becomes a setting the program can use. Numbers
// are clamped before any cast, so neither a slider nor an index into the gradients ever sees
// a value out of range; not-a-number gives the initial value.
namespace SettingsRules {

double strokeWidth(double points);
qint64 gradient(double index);
// The colour of "#RRGGBB", or the first annotation swatch's for any other text.
QColor color(const QString &hex);
// The path when it names a folder wherever the program runs: absolute, not empty, without
// control characters, and not taken by anything but a folder.
std::optional<QString> folder(const QString &path);
// Whether something other than a folder (a file, a FIFO, ...) is at `path`. As the capture
// folder it would be handed to the desktop's opener, which may run it.
bool isTakenByNonFolder(const QString &path);
// "~" and "~/…" in the user's home folder, "~name/…" in that user's; anything else unchanged.
QString expandTilde(const QString &path);

// The case named exactly by `raw`, else `fallback`.
template <typename T>
T named(const QString &raw, T fallback)
{
    return fromRawValue<T>(raw).value_or(fallback);
}

} // namespace SettingsRules
