#include "shell/CommandLine.h"

namespace CommandLine {

std::optional<QString> valueAfter(const QStringList &arguments, QStringView flag)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == flag)
            return i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace CommandLine
