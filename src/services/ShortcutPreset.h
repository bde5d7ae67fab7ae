#pragma once

#include "document/RawValue.h"

#include <QString>
#include <Qt>

#include <cstdint>

// The modifier pair held with the digits 1 to 5 of the capture hot keys.
enum class ShortcutPreset { controlShift, optionShift, commandShift, controlOption };

template <>
QList<ShortcutPreset> allCases<ShortcutPreset>();

QString rawValue(ShortcutPreset preset);
QString id(ShortcutPreset preset);
// The preferences picker's item, "Ctrl+Mayús + número".
QString label(ShortcutPreset preset);
// The keys shown before each digit in the preferences' list of shortcuts, "Ctrl+Mayús".
QString symbols(ShortcutPreset preset);
// The X11 modifier mask the hot keys are grabbed with (Shift 0x1, Control 0x4, Mod1 = Alt 0x8,
// Mod4 = Super 0x40).
std::uint32_t carbonModifiers(ShortcutPreset preset);
// The same pair as Qt modifiers, for the digit shortcuts shown in menus.
Qt::KeyboardModifiers modifierFlags(ShortcutPreset preset);
