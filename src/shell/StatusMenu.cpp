/*
 * Builds the tray menu as a plain list of entries, top to bottom, from the shortcut preset, the
 * actions whose hot key failed and the permission state. entry() fills the common fields, and
 * captureEntry() adds the action and either a shortcut or a tooltip. Nothing here creates widgets
 * or keeps state.
 */
#include "shell/StatusMenu.h"

#include "document/Author.h"

namespace {

using Role = StatusMenuEntry::Role;

StatusMenuEntry entry(Role role, const QString &title = {}, const QKeySequence &shortcut = {}, const QString &symbol = {})
{
    // The struct has symbol before shortcut, the reverse of the parameters; the initialisers must
    // follow the struct.
    return StatusMenuEntry{role, title, symbol, shortcut, {}, std::nullopt};
}

StatusMenuEntry captureEntry(CaptureAction action, ShortcutPreset preset, bool failed)
{
    StatusMenuEntry e = entry(Role::capture, title(action), {}, symbol(action));
    e.action = action;
    // An entry shows either its shortcut or the reason it has none. Qt's key codes for digits
    // equal their character codes, so "1" (0x31) gives Qt::Key_1; at(0) needs a non-empty string.
    if (failed)
        e.toolTip = QStringLiteral("El atajo está en uso por otra app. Cambia la combinación en Ajustes.");
    else
        e.shortcut = QKeySequence(QKeyCombination(modifierFlags(preset), Qt::Key(keyEquivalent(action).at(0).unicode())));
    return e;
}

} // namespace

namespace StatusMenu {

QList<StatusMenuEntry> entries(ShortcutPreset preset, const QSet<CaptureAction> &failed, bool hasPermission)
{
    QList<StatusMenuEntry> list{entry(Role::header, QStringLiteral("Vantrope")), entry(Role::separator)};
    for (CaptureAction action : allCases<CaptureAction>())
        list.append(captureEntry(action, preset, failed.contains(action)));
    list.append(entry(Role::separator));
    list.append(entry(Role::openImage, QStringLiteral("Abrir imagen…"), QKeySequence(Qt::CTRL | Qt::Key_O),
                      QStringLiteral("photo")));
    list.append(entry(Role::revealFolder, QStringLiteral("Mostrar carpeta de capturas"), {}, QStringLiteral("folder")));
    list.append(entry(Role::separator));
    // Present only while the permission is missing, so the positions of the entries after it are
    // not fixed.
    if (!hasPermission)
        list.append(entry(Role::permission, QStringLiteral("Conceder permiso de Grabación de pantalla…"), {},
                          QStringLiteral("exclamationmark.triangle")));
    list.append(entry(Role::preferences, QStringLiteral("Ajustes…"), QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    list.append(entry(Role::about, QStringLiteral("Acerca de Vantrope")));
    list.append(entry(Role::quit, QStringLiteral("Salir de Vantrope"), QKeySequence(Qt::CTRL | Qt::Key_Q)));
    list.append(entry(Role::separator));
    list.append(entry(Role::credit, Author::credit()));
    list.append(entry(Role::website, Author::website()));
    return list;
}

} // namespace StatusMenu
