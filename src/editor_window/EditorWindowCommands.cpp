/*
 * Carries out the editor's commands by joining the canvas, the model and the services. Commands
 * that need the finished picture go through finalImage(), which commits the text being typed
 * before it renders, and they stop quietly when no image comes back. Reading pictures and
 * recognising text answer later through callbacks: the first uses this controller when it answers,
 * the second captures nothing.
 */
#include "editor_window/EditorWindowController.h"

#include "capture/OCR.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor_window/CopyImage.h"
#include "editor_window/EditorWindow.h"
#include "editor_window/PinnedImage.h"
#include "platform/image/ImageFile.h"
#include "services/Clipboard.h"
#include "services/Exporter.h"
#include "services/HUD.h"
#include "services/Settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// How far each further inserted picture lies right of and below the one before, in points of
// the captured screen.
constexpr qreal cascadeStep = 24;

QString insertFilter()
{
    // The usual capture formats first, then anything else that can be read.
    QStringList patterns{"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.heic", "*.heif", "*.gif"};
    // Patterns already listed are skipped, so each one appears once and the usual formats keep
    // their place in front.
    for (const QString &pattern : ImageFile::namePatterns()) {
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    return QStringLiteral("Imágenes (%1)").arg(patterns.join(u' '));
}

} // namespace

void EditorWindowController::editorUndo()
{
    // The text being typed has to reach the model first, or undo would act on a history without
    // it.
    m_canvas->commitText();
    m_model->undo();
}

void EditorWindowController::editorRedo() { m_model->redo(); }

std::optional<QImage> EditorWindowController::finalImage()
{
    m_canvas->commitText();
    return m_model->renderFinal();
}

void EditorWindowController::copy()
{
    if (const std::optional<QImage> image = finalImage())
        copyImageAndTell(*image, m_model->doc().pixelScale, QStringLiteral("Copiado al portapapeles"),
                         QStringLiteral("doc.on.clipboard"));
}

void EditorWindowController::paste() { m_canvas->paste(); }

void EditorWindowController::editorSave() { saveAs(); }

void EditorWindowController::saveAs()
{
    if (const std::optional<QImage> image = finalImage())
        Exporter::savePanel(m_model->settings().saveFolder(), *image, m_model->doc().pixelScale, m_model->suggestedName(), m_window);
}

void EditorWindowController::editorQuickSave() { quickSave(); }

void EditorWindowController::quickSave()
{
    const std::optional<QImage> image = finalImage();
    if (!image)
        return;
    QString error;
    const std::optional<QString> path =
        Exporter::quickSave(m_model->settings().saveFolder(), *image, m_model->doc().pixelScale, m_model->suggestedName(), &error);
    // An empty path means failure, and only then is the error text used. On success the toast
    // names just the folder: a file saved as Fotos/a.png gives "Guardado en Fotos".
    if (path)
        HUD::show(QStringLiteral("Guardado en ") + QFileInfo(*path).dir().dirName(),
                  QStringLiteral("checkmark.circle.fill"));
    else
        HUD::show(QStringLiteral("No se pudo guardar: ") + error, QStringLiteral("xmark.octagon"));
}

void EditorWindowController::editorInsertImage()
{
    // open() returns at once, so the dialog must outlive this method; it is on the heap and
    // deletes itself when closed. The selection arrives through the signal, and cancelling inserts
    // nothing.
    auto *dialog = new QFileDialog(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Elige una o varias imágenes para agregarlas sobre la captura"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(insertFilter());
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Agregar"));
    connect(dialog, &QFileDialog::urlsSelected, this, &EditorWindowController::insertImageFiles);
    dialog->open();
}

void EditorWindowController::insertImageFiles(const QList<QUrl> &files)
{
    ImageFile::readLater(files, this, [this](const QList<std::optional<ImageFile::Picture>> &pictures) {
        // The step is converted from screen points to image pixels: at a pixel scale of 2 it is
        // 48, so three pictures are centred 0, 48 and 96 pixels from the starting point on each
        // axis.
        const qreal step = cascadeStep * m_model->doc().pixelScale;
        QPointF center = m_canvas->visibleImageCenter();
        bool unreadable = false;
        for (const std::optional<ImageFile::Picture> &picture : pictures) {
            // A failed file does not move the centre, so it leaves no gap in the cascade. One
            // toast after the loop stands for however many failed.
            if (!picture) {
                unreadable = true;
                continue;
            }
            m_model->insertImage(picture->image, center, picture->pixelScale());
            center += QPointF(step, step);
        }
        if (unreadable)
            HUD::show(QStringLiteral("No se pudo abrir la imagen"), QStringLiteral("xmark.octagon"));
        m_canvas->setFocus();
    });
}

void EditorWindowController::pin()
{
    if (const std::optional<QImage> image = finalImage())
        PinnedImage::show(*image, m_model->doc().pixelScale, m_window);
}

void EditorWindowController::extractText()
{
    // Recognition below works on the document's own image, not on the rendering that finalImage()
    // returns.
    m_canvas->commitText();
    // The answer may come after this editor has closed: it refers to nothing of it.
    OCR::recognize(m_model->doc().image, [](std::optional<QString> text) {
        // No answer and an empty text are treated alike, and neither touches the clipboard.
        if (text && !text->isEmpty()) {
            Clipboard::copy(*text);
            HUD::show(QStringLiteral("Texto copiado al portapapeles"), QStringLiteral("text.viewfinder"));
        } else {
            HUD::show(QStringLiteral("No se encontró texto"), QStringLiteral("text.magnifyingglass"));
        }
    });
}

void EditorWindowController::windowWillClose()
{
    // A text still being typed counts as an edit, and is part of the copied image.
    m_canvas->commitText();
    // The undo count has to be read after the commit above, which may add the only edit there is.
    // With no edits, nothing is copied.
    if (m_model->settings().autoCopy() && m_model->undoCount() >= 1) {
        if (const std::optional<QImage> image = m_model->renderFinal())
            copyImageAndTell(*image, m_model->doc().pixelScale, QStringLiteral("Copiada con tus anotaciones"),
                             QStringLiteral("doc.on.clipboard.fill"));
    }
    // The callback is optional and runs last, so no member is used after it, whatever it does with
    // this controller.
    if (onClose)
        onClose();
}
