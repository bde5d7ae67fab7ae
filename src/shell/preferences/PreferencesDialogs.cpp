/*
 * Asks the preferences' questions with Qt's modal dialogs and turns each answer into a value or
 * nothing. The file and folder questions configure a dialog on the stack and pass it to one helper
 * that runs it and reads the choice. Each call blocks in a nested event loop until the user
 * answers, and no state is kept between calls.
 */
#include "shell/preferences/PreferencesDialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {

const QString jsonFilter = QStringLiteral("JSON (*.json)");

// Expects a dialog whose file mode allows a single choice, as only the first selected path is
// returned. Both cancelling and an empty selection give nothing.
std::optional<QString> chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The folder itself when it exists, else the nearest folder above it that does: a capture
// folder is only made by the first save into it.
QString existingFolder(const QString& path)
{
    QString folder = QDir::cleanPath(path);
    // Climbs one level at a time: for "/home/al/Shots/May" with only "/home/al" present, it tries
    // "/home/al/Shots" and then stops at "/home/al".
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent, so this ends the climb when no folder is found on the way.
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}

} // namespace

std::optional<QString> ModalPreferencesDialogs::exportPath(QWidget* parent)
{
    QFileDialog dialog(parent, QString(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(jsonFilter);
    // A name typed without an extension gets one: "ajustes" comes back as "ajustes.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(QStringLiteral("Configuración de Vantrope.json"));
    return chosenFile(dialog);
}

std::optional<QString> ModalPreferencesDialogs::importPath(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(jsonFilter);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Importar"));
    return chosenFile(dialog);
}

std::optional<QString> ModalPreferencesDialogs::captureFolder(const QString& current, QWidget* parent)
{
    // The start folder can differ from `current`, but the caller receives only what the user
    // picks.
    QFileDialog dialog(parent, QString(), existingFolder(current));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Elegir"));
    return chosenFile(dialog);
}

std::optional<QColor> ModalPreferencesDialogs::color(const QColor& current, QWidget* parent)
{
    // QColorDialog reports a cancel as an invalid colour. No alpha option is passed, so the dialog
    // offers no transparency.
    const QColor chosen = QColorDialog::getColor(current, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool ModalPreferencesDialogs::confirmReset(QWidget* parent)
{
    QMessageBox alert(parent);
    alert.setText(QStringLiteral("¿Restablecer los valores iniciales?"));
    alert.setInformativeText(
        QStringLiteral("Se aplicará la configuración con la que viene Vantrope. Tu copia guardada no se borra."));
    QPushButton* reset = alert.addButton(QStringLiteral("Restablecer"), QMessageBox::AcceptRole);
    QPushButton* cancel = alert.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // Enter confirms the reset, while Escape or closing the box counts as cancelling.
    alert.setDefaultButton(reset);
    alert.setEscapeButton(cancel);
    alert.exec();
    // The buttons are custom ones, so the answer is read from the clicked button and not from the
    // result of exec.
    return alert.clickedButton() == reset;
}
