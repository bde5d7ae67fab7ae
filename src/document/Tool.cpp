/*
 * Answers what the editor asks about a tool from one constant table with a row per tool. The
 * accessors fetch their row through info() and turn stored characters into Qt types where needed,
 * and the table's length also sets how many tools are listed.
 */
#include "document/Tool.h"

namespace {

struct ToolInfo {
    const char *raw;
    const char *title;
    const char *symbol;
    char shortcut;
    bool supportsFill;
};

// Indexed by the enumeration's value, so the order must follow the declaration.
constexpr ToolInfo tools[] = {
    {"select", "Seleccionar y mover", "cursorarrow", 'v', false},
    {"arrow", "Flecha", "arrow.up.right", 'a', false},
    {"rectangle", "Rectángulo", "rectangle", 'r', true},
    {"ellipse", "Elipse", "circle", 'e', true},
    {"line", "Línea", "line.diagonal", 'l', false},
    {"pen", "Lápiz", "scribble.variable", 'p', false},
    {"highlighter", "Resaltador", "highlighter", 'h', false},
    {"eraser", "Borrador", "eraser", 'g', false},
    {"text", "Texto", "textformat", 't', true},
    {"step", "Pasos numerados", "1.circle", 'n', false},
    {"blur", "Difuminar / pixelar", "checkerboard.rectangle", 'b', false},
    {"crop", "Recortar", "crop", 'c', false},
};

const ToolInfo &info(Tool tool)
{
    // The tool must be a declared enumerator, since its value is the index as it stands:
    // Tool::text is 8 and picks the ninth row.
    return tools[static_cast<int>(tool)];
}

} // namespace

template <>
QList<Tool> allCases<Tool>()
{
    // Counted from the table, so a new tool needs its row there to be included.
    return casesUpTo<Tool>(int(std::size(tools)));
}

QString rawValue(Tool tool)
{
    return QString::fromLatin1(info(tool).raw);
}

QString id(Tool tool)
{
    return rawValue(tool);
}

QString title(Tool tool)
{
    // Titles hold accented letters, which take two bytes in UTF-8; read as Latin-1, "Lápiz" would
    // come out garbled.
    return QString::fromUtf8(info(tool).title);
}

QString symbol(Tool tool)
{
    return QString::fromLatin1(info(tool).symbol);
}

QChar shortcut(Tool tool)
{
    return QChar::fromLatin1(info(tool).shortcut);
}

bool supportsFill(Tool tool)
{
    return info(tool).supportsFill;
}
