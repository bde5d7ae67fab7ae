// Drags the pointer across a window of another program through XTest and reports how often that
// window's contents change on the X server, as any other client (a compositor, a screen
// recorder) sees them: the interval between successive Damage reports.
// Usage: DragFrameWatch WINDOW-ID X0 Y0 X1 Y1 [STEPS]   (root coordinates)
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void fake(xcb_connection_t *c, uint8_t type, uint8_t detail, int x, int y)
{
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, XCB_NONE, int16_t(x), int16_t(y), 0);
    xcb_flush(c);
}

// Reports arriving now, each counted once: the damage is emptied again as it is read.
void collect(xcb_connection_t *c, xcb_damage_damage_t damage, uint8_t notifyType, std::vector<Clock::time_point> &seen)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == notifyType) {
            seen.push_back(Clock::now());
            xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
            xcb_flush(c);
        }
        std::free(event);
    }
}

double percentile(std::vector<double> values, double p)
{
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s WINDOW-ID X0 Y0 X1 Y1 [STEPS]\n", argv[0]);
        return 2;
    }
    const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), x1 = std::atoi(argv[4]), y1 = std::atoi(argv[5]);
    const int steps = argc > 6 ? std::atoi(argv[6]) : 400;

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const uint8_t notifyType = ext->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c);

    // The pointer moves every 2 ms, faster than any display refreshes, so the program paints as
    // often as it can.
    constexpr auto stepTime = std::chrono::milliseconds(2);
    std::vector<Clock::time_point> seen;
    fake(c, XCB_MOTION_NOTIFY, 0, x0, y0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fake(c, XCB_BUTTON_PRESS, 1, x0, y0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    collect(c, damage, notifyType, seen);
    seen.clear();
    const Clock::time_point start = Clock::now();
    for (int i = 1; i <= steps; ++i) {
        fake(c, XCB_MOTION_NOTIFY, 0, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        std::this_thread::sleep_until(start + stepTime * i);
        collect(c, damage, notifyType, seen);
    }
    const Clock::time_point end = Clock::now();
    fake(c, XCB_BUTTON_RELEASE, 1, x1, y1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xcb_damage_destroy(c, damage);
    xcb_disconnect(c);

    if (seen.size() < 3) {
        std::printf("%zu frames seen in %.0f ms: the window did not repaint while dragged\n", seen.size(),
                    millisecondsBetween(start, end));
        return 1;
    }
    std::vector<double> intervals;
    for (size_t i = 1; i < seen.size(); ++i)
        intervals.push_back(millisecondsBetween(seen[i - 1], seen[i]));
    std::printf("%zu frames in %.0f ms: interval median %.1f ms, 90th percentile %.1f ms (%.0f frames/s)\n",
                seen.size(), millisecondsBetween(start, end), percentile(intervals, 0.5), percentile(intervals, 0.9),
                1000 / percentile(intervals, 0.5));
    return 0;
}
