#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Every fixed colour of the program. Each constant is made once, on first use, from its hex text.
namespace Palette {

// One annotation colour, identified by its "#RRGGBB".
struct Swatch {
    QString id;
    QString name;
    QColor color;
};

// One background gradient, identified by its index in gradients(); two or three stops.
struct Gradient {
    qint64 id;
    QString name;
    QList<QColor> colors;
};

// The accent colour of the interface.
const QColor &brand();
const QColor &brandLight();
const QColor &chalkWhite();
const QColor &chalkYellow();
const QColor &boardWood();

// The eight annotation colours in the order of their buttons; the first is the default.
const QList<Swatch> &annotation();
// The ten beautify backgrounds; BeautifySettings::gradient indexes this list.
const QList<Gradient> &gradients();

} // namespace Palette
