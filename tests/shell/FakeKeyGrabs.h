#pragma once

#include "platform/x11/KeyGrabs.h"

#include <QList>
#include <QPair>

// Grabs that the test refuses at will and presses by hand.
class FakeKeyGrabs final : public KeyGrabs
{
public:
    using Combination = QPair<quint32, quint32>; // key symbol, modifiers

    QList<Combination> taken;   // refused
    QList<Combination> grabbed; // held now, in grab order

    bool grab(quint32 keySym, quint32 modifiers) override
    {
        if (taken.contains(Combination{keySym, modifiers}))
            return false;
        grabbed.append({keySym, modifiers});
        return true;
    }
    void release(quint32 keySym, quint32 modifiers) override { grabbed.removeAll(Combination{keySym, modifiers}); }

    // What the server would report for a press of a held combination.
    void press(quint32 keySym, quint32 modifiers)
    {
        if (grabbed.contains(Combination{keySym, modifiers}) && onPress)
            onPress(keySym, modifiers);
    }
};
