/*
 * Answers each question about an edge from one table, whose rows must stay in the enumeration's
 * order.
 */
#include "services/PaletteEdge.h"

#include <iterator>

namespace {

struct PaletteEdgeInfo {
    const char *raw;
    const char *title;
    bool vertical;
};

// Indexed by the enumeration's value.
constexpr PaletteEdgeInfo edges[] = {
    {"bottom", "Abajo", false},
    {"top", "Arriba", false},
    {"left", "Izquierda", true},
    {"right", "Derecha", true},
};

} // namespace

template <>
QList<PaletteEdge> allCases<PaletteEdge>()
{
    // The bound follows the table's size, so a new edge needs a row as well as an enumerator.
    return casesUpTo<PaletteEdge>(int(std::size(edges)));
}

QString rawValue(PaletteEdge edge)
{
    // The index is unchecked: edge must be a declared enumerator.
    return QString::fromLatin1(edges[static_cast<int>(edge)].raw);
}

QString id(PaletteEdge edge)
{
    return rawValue(edge);
}

QString title(PaletteEdge edge)
{
    return QString::fromUtf8(edges[static_cast<int>(edge)].title);
}

bool isVertical(PaletteEdge edge)
{
    return edges[static_cast<int>(edge)].vertical;
}
