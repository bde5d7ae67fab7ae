#pragma once

#include "services/ShortcutPreset.h"
#include "shell/CaptureAction.h"

#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One entry of the tray item's menu.
struct StatusMenuEntry {
    // What choosing the entry does; header and credit do nothing.
    enum class Role { header, separator, capture, openImage, revealFolder, permission, preferences, about, quit, credit, website };

    Role role;
    QString title;
    QString symbol;        // empty: no image
    QKeySequence shortcut; // shown only: the hot keys are grabbed elsewhere
    QString toolTip;
    std::optional<CaptureAction> action; // the capture entries'
};

// The tray menu as a pure function of what it shows, so that it can be rebuilt whenever one of
// those changes (some tray hosts never say that the menu is about to open).
namespace StatusMenu {

// The hot key's digit with the preset's modifiers, or nothing for an action in `failed`.
QList<StatusMenuEntry> entries(ShortcutPreset preset, const QSet<CaptureAction> &failed, bool hasPermission);

} // namespace StatusMenu
