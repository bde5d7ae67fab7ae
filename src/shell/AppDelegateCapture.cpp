#include "shell/AppDelegate.h"

#include "editor_window/EditorWindowController.h"
#include "platform/image/ImageFile.h"
#include "services/HUD.h"
#include "services/Settings.h"
#include "shell/CaptureFlow.h"
#include "shell/PreferencesWindow.h"

#include <QFileInfo>
#include <QWidget>

void AppDelegate::perform(CaptureAction action)
{
    captureFlow().perform(action);
}

CaptureFlow &AppDelegate::captureFlow()
{
    if (!m_captureFlow)
        m_captureFlow = new CaptureFlow(Settings::shared(), CaptureFlow::Platform::system(),
                                        [this](const CaptureResult &shot) { openEditor(shot); }, this);
    return *m_captureFlow;
}

void AppDelegate::openEditor(const CaptureResult &shot)
{
    auto *editor = new EditorWindowController(shot, Settings::shared(), this);
    editor->onClose = [self = QPointer<AppDelegate>(this), editor = QPointer<EditorWindowController>(editor)] {
        if (!self)
            return;
        self->m_editors.removeAll(editor.data());
        // Still inside the window's close handler.
        if (editor)
            editor->deleteLater();
        self->updateActivationPolicy();
    };
    m_editors.append(editor);
    setActivationPolicy(ActivationPolicy::regular);
    QWidget *window = editor->window();
    window->show();
    window->raise();
    window->activateWindow();
}

void AppDelegate::updateActivationPolicy()
{
    if (!m_editors.isEmpty())
        return;
    if (m_preferences && m_preferences->isVisible())
        return;
    setActivationPolicy(ActivationPolicy::accessory);
}

void AppDelegate::openImageFile(const QString &path)
{
    const std::optional<ImageFile::Picture> picture = ImageFile::read(path);
    if (!picture) {
        HUD::show(QStringLiteral("No se pudo abrir la imagen"), QStringLiteral("xmark.octagon"));
        return;
    }
    openEditor({picture->image, picture->pixelScale(), QFileInfo(path).completeBaseName()});
}
