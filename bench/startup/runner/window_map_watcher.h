#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QtGlobal>

#include <xcb/xcb.h>

namespace veyra::bench {

// Watches an X server for top-level windows being mapped, and remembers per process (by the
// window's _NET_WM_PID) when its first one was: the moment its window is on screen. Watching
// starts in the constructor, so a process started afterwards cannot be missed. Without a window
// manager (as under Xvfb) every top-level window is a child of the root window.
class WindowMapWatcher {
public:
    // Connects to the display named by DISPLAY; throws std::runtime_error when that fails.
    WindowMapWatcher();
    ~WindowMapWatcher();
    WindowMapWatcher(const WindowMapWatcher&) = delete;
    WindowMapWatcher& operator=(const WindowMapWatcher&) = delete;

    // The steady-clock time at which a top-level window of that process was first mapped, not
    // before `since` (a pid may be reused by a later process).
    std::optional<std::chrono::steady_clock::time_point> mappedAt(
        qint64 pid, std::chrono::steady_clock::time_point since) const;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void run();
    void handle(const xcb_generic_event_t* event, TimePoint received);
    // The window's _NET_WM_PID, or 0 while it has none.
    qint64 windowPid(xcb_window_t window);
    void record(qint64 pid, TimePoint mapped);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
    int m_stopFd = -1;
    // Mapped top-level windows whose process is not known yet, with when they were mapped.
    std::map<xcb_window_t, TimePoint> m_mappedWithoutPid;
    mutable std::mutex m_mutex;
    std::map<qint64, std::vector<TimePoint>> m_mapsByPid;
    std::thread m_thread;
};

}  // namespace veyra::bench
