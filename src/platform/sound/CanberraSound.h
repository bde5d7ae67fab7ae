#pragma once

#include "platform/sound/EventSound.h"

struct ca_context;

// Event sounds through libcanberra, which finds them in the user's sound theme and plays them
// on the sound server without blocking. GUI thread only.
class CanberraSound final : public EventSound {
public:
    static CanberraSound& instance();

    CanberraSound();
    ~CanberraSound() override;
    CanberraSound(const CanberraSound&) = delete;
    CanberraSound& operator=(const CanberraSound&) = delete;

    void play(const char* eventId) override;

private:
    ca_context* m_context = nullptr;
};
