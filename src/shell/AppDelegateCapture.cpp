#include "shell/AppDelegate.h"

#include "shell/PreferencesWindow.h"

#include <QDebug>

// Placeholders until the capture flow lands: each only says what it was asked.

void AppDelegate::perform(CaptureAction action)
{
    qInfo().noquote() << "perform" << rawValue(action);
}

void AppDelegate::openImageFile(const QString &path)
{
    qInfo().noquote() << "openImageFile" << path;
}

void AppDelegate::openEditor(const CaptureResult &shot)
{
    qInfo() << "openEditor" << shot.image.size();
}

void AppDelegate::updateActivationPolicy()
{
    if (!(m_preferences && m_preferences->isVisible()))
        setActivationPolicy(ActivationPolicy::accessory);
}
