#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// Key combinations held for the whole display, whatever window has the focus.
class KeyGrabs
{
public:
    virtual ~KeyGrabs() = default;

    // Grabs the key that types `keySym` held with `modifiers` (Shift 0x1, Control 0x4, Alt 0x8,
    // Super 0x40), in every Caps Lock and Num Lock state. False when any of those is refused
    // (another program holds it): nothing of the combination is then left grabbed.
    virtual bool grab(quint32 keySym, quint32 modifiers) = 0;
    virtual void release(quint32 keySym, quint32 modifiers) = 0;

    // Each press of a grabbed combination, on the GUI thread; a held key presses once.
    std::function<void(quint32 keySym, quint32 modifiers)> onPress;
    // The keyboard's layout changed: the grabs may no longer sit on the keys that type their symbols.
    std::function<void()> onKeyboardChanged;
};

// The X server's grabs, on the application's own connection.
std::unique_ptr<KeyGrabs> serverKeyGrabs();
