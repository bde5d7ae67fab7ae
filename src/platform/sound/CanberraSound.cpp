#include "platform/sound/CanberraSound.h"

#include <alsa/asoundlib.h>
#include <canberra.h>

namespace {

// ALSA reports a machine without a sound card on standard error at every sound; here that is
// the normal case and nothing the user should read.
void quiet(const char *, int, const char *, int, const char *, ...) {}

} // namespace

CanberraSound& CanberraSound::instance()
{
    static CanberraSound sound;
    return sound;
}

CanberraSound::CanberraSound()
{
    snd_lib_error_set_handler(quiet);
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
