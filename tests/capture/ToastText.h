#pragma once

#include "services/HUDView.h"

#include <QApplication>

// The text of the toast on screen, empty when there is none.
inline QString toastText()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* toast = qobject_cast<HUDView*>(widget); toast && toast->isVisible())
            return toast->lines().join(' ');
    return {};
}

// Takes any toast off the screen, as its timer would.
inline void clearToasts()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* toast = qobject_cast<HUDView*>(widget))
            toast->hide();
}
