/*
 * Hands out the one shared permission object, made on first use.
 */
#include "platform/x11/X11Permission.h"

X11Permission& X11Permission::instance()
{
    static X11Permission permission;
    return permission;
}
