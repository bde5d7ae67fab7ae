#pragma once

#include <QUuid>
#include <QtGlobal>

// SplitMix64 seeded from a UUID: the same annotation id always gives the same jitter, on the
// canvas and in the exported image. A value: copying it copies the sequence position.
struct SeededRandom {
    explicit SeededRandom(const QUuid &uuid);

    // Advances the generator; a value with 53 random bits in [0, 1).
    qreal next();

    quint64 state;
};
