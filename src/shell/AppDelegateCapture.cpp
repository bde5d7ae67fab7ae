#include "shell/AppDelegate.h"

#include "editor_window/EditorWindowController.h"
#include "platform/FreedMemory.h"
#include "platform/image/ImageFile.h"
#include "platform/x11/X11Grab.h"
#include "services/HUD.h"
#include "shell/CaptureFlow.h"
#include "shell/preferences/PreferencesWindow.h"

#include <QFileInfo>
#include <QWidget>

void AppDelegate::perform(CaptureAction action)
{
    captureFlow().perform(action);
}

CaptureFlow &AppDelegate::captureFlow()
{
    if (!m_captureFlow)
        m_captureFlow = new CaptureFlow(m_settings, CaptureFlow::Platform::system(),
                                        [this](const CaptureResult &shot) { openEditor(shot); }, this);
    return *m_captureFlow;
}

void AppDelegate::openEditor(const CaptureResult &shot)
{
    // An editor stays open for long: its image gets memory of its own, and the capture's shared
    // segment goes back for the next capture.
    auto *editor = new EditorWindowController({X11Grab::ownCopy(shot.image), shot.pixelScale, shot.suggestedName},
                                               m_settings, this);
    // At 4K its images and buffers come to hundreds of megabytes, which the allocator would keep.
    giveFreedMemoryBackAfter(editor);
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

void AppDelegate::openImageFile(const QUrl &file, const std::function<void()> &then)
{
    ImageFile::readLater({file}, this, [this, file, then](const QList<std::optional<ImageFile::Picture>> &pictures) {
        if (const std::optional<ImageFile::Picture> &picture = pictures.front())
            openEditor({picture->image, picture->pixelScale(), QFileInfo(file.fileName()).completeBaseName()});
        else
            HUD::show(QStringLiteral("No se pudo abrir la imagen"), QStringLiteral("xmark.octagon"));
        if (then)
            then();
    });
}
