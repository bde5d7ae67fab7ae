#include "document/SeededRandom.h"

#include <QByteArray>

namespace {

constexpr quint64 golden = 0x9E3779B97F4A7C15ull;

} // namespace

SeededRandom::SeededRandom(const QUuid &uuid) : state(golden)
{
    // toRfc4122() lists the bytes in the order of the textual form.
    for (char byte : uuid.toRfc4122())
        state = (state * 31) ^ quint64(quint8(byte));
}

qreal SeededRandom::next()
{
    state += golden;
    quint64 z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return qreal(z >> 11) * 0x1.0p-53;
}
