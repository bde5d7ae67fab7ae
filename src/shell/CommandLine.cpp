/*
 * Looks up a flag's value among the program's arguments, and turns a file argument into a URL byte
 * for byte.
 */
#include "shell/CommandLine.h"

#include <filesystem>

namespace CommandLine {

std::optional<QString> valueAfter(const QStringList &arguments, QStringView flag)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == flag)
            return i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
    }
    return std::nullopt;
}

QUrl fileUrl(const QByteArray &argument)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(argument.toStdString(), error);
    if (error)
        path = argument.toStdString();
    const QByteArray name = QByteArray::fromStdString(path.lexically_normal().native());
    return QUrl::fromEncoded("file://" + name.toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace CommandLine
