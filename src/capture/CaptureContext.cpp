/*
 * Copies the screens, the pointer position and the process id into plain values, so that later
 * steps need not ask Qt again.
 */
#include "capture/CaptureContext.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

CaptureContext CaptureContext::current()
{
    CaptureContext context;
    for (QScreen* screen : QGuiApplication::screens())
        context.screens.append({screen, screen->name(), screen->geometry(), screen->devicePixelRatio()});
    context.pointer = QCursor::pos();
    context.ownProcessId = QCoreApplication::applicationPid();
    return context;
}
