#include "platform/sound/CanberraSound.h"

#include <canberra.h>

CanberraSound& CanberraSound::instance()
{
    static CanberraSound sound;
    return sound;
}

CanberraSound::CanberraSound()
{
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Vantrope", CA_PROP_APPLICATION_ID,
                            "vantrope", nullptr);
}

CanberraSound::~CanberraSound()
{
    if (m_context)
        ca_context_destroy(m_context);
}

void CanberraSound::play(const char* eventId)
{
    // Errors are the normal case on a machine without sound: nothing to tell the user.
    if (m_context)
        ca_context_play(m_context, 0, CA_PROP_EVENT_ID, eventId, nullptr);
}
