/*
 * Answers every question about a shortcut preset from one table, whose rows hold its stored name,
 * visible text, X11 mask and Qt modifiers. Keeping both modifier forms in one row lets the grabbed
 * keys and the menu hints agree.
 */
#include "services/ShortcutPreset.h"

#include <iterator>

namespace {

constexpr std::uint32_t shiftMask = 0x1;
constexpr std::uint32_t controlMask = 0x4;
constexpr std::uint32_t altMask = 0x8; // Mod1
constexpr std::uint32_t superMask = 0x40; // Mod4

struct PresetInfo {
    const char *raw;
    const char *symbols;
    std::uint32_t x11Modifiers;
    Qt::KeyboardModifiers qtModifiers;
};

// Indexed by the enumeration's value. Option is Alt and Command is Super on a PC keyboard.
const PresetInfo presets[] = {
    {"controlShift", "Ctrl+Mayús", controlMask | shiftMask, Qt::ControlModifier | Qt::ShiftModifier},
    {"optionShift", "Alt+Mayús", altMask | shiftMask, Qt::AltModifier | Qt::ShiftModifier},
    {"commandShift", "Super+Mayús", superMask | shiftMask, Qt::MetaModifier | Qt::ShiftModifier},
    {"controlOption", "Ctrl+Alt", controlMask | altMask, Qt::ControlModifier | Qt::AltModifier},
};

const PresetInfo &info(ShortcutPreset preset)
{
    // There is no range check, so the rows must follow the order of the enumerators: controlOption
    // is 3 and reads the fourth row.
    return presets[static_cast<int>(preset)];
}

} // namespace

template <>
QList<ShortcutPreset> allCases<ShortcutPreset>()
{
    return casesUpTo<ShortcutPreset>(int(std::size(presets)));
}

QString rawValue(ShortcutPreset preset)
{
    // Settings files store this text, so renaming one makes existing files lose their preset.
    return QString::fromLatin1(info(preset).raw);
}

QString id(ShortcutPreset preset)
{
    return rawValue(preset);
}

QString label(ShortcutPreset preset)
{
    return symbols(preset) + QStringLiteral(" + número");
}

QString symbols(ShortcutPreset preset)
{
    // Read as UTF-8, unlike the raw names, because "Mayús" is not ASCII.
    return QString::fromUtf8(info(preset).symbols);
}

std::uint32_t carbonModifiers(ShortcutPreset preset)
{
    // For controlShift this is 0x4 | 0x1, that is 0x5.
    return info(preset).x11Modifiers;
}

Qt::KeyboardModifiers modifierFlags(ShortcutPreset preset)
{
    return info(preset).qtModifiers;
}
