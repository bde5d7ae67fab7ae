#pragma once

// Short sounds of the desktop's sound theme that mark an event.
class EventSound {
public:
    virtual ~EventSound() = default;
    // The theme's sound for a freedesktop event name ("screen-capture"). Returns at once; a
    // missing sound, theme or sound server is not an error and plays nothing.
    virtual void play(const char* eventId) = 0;
};
