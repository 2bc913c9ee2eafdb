/*
 * Records, on a background thread, when top-level X windows are mapped and which process owns
 * them. The constructor connects, selects substructure events on the root window and starts run(),
 * which reads events and passes them to handle(). Map times go into m_mapsByPid under m_mutex, and
 * mappedAt reads them from the probing thread. A window mapped before _NET_WM_PID is set waits in
 * m_mappedWithoutPid, touched only by the event thread, until a property change supplies the pid.
 * The destructor signals the eventfd, joins the thread, and only then disconnects.
 */
#include "window_map_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace veyra::bench {

namespace {

using std::chrono::steady_clock;

// xcb replies and events are allocated with malloc, so they are released with free.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// only_if_exists is 0, so the server creates the atom if needed and a missing reply means the
// server did not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    if (!reply) {
        throw std::runtime_error(std::string("the X server does not answer for atom ") + name);
    }
    return reply->atom;
}

// Checked, so that the server has applied the selection when this returns.
bool selectEvents(xcb_connection_t* connection, xcb_window_t window, uint32_t mask) {
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask)));
    return !error;
}

}  // namespace

WindowMapWatcher::WindowMapWatcher() {
    // xcb_connect fills in the screen number named by DISPLAY.
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection) != 0) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("cannot connect to the X display (is DISPLAY set?)");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Advances the iterator to that screen, stopping early if fewer screens exist.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    m_root = screens.data->root;
    m_pidAtom = internAtom(m_connection, "_NET_WM_PID");
    // Substructure notify on the root delivers create, map and destroy events for its children.
    if (!selectEvents(m_connection, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("cannot watch the X display's root window");
    }
    // Written to by the destructor to wake the blocking poll in run().
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    // Started last, once every member the thread reads has been set.
    m_thread = std::thread([this] { run(); });
}

WindowMapWatcher::~WindowMapWatcher() {
    const uint64_t one = 1;
    // Writing 1 makes the eventfd readable, which ends run(); the result is ignored.
    [[maybe_unused]] const ssize_t written = write(m_stopFd, &one, sizeof one);
    m_thread.join();
    close(m_stopFd);
    // Disconnects after join, so the event thread never touches a closed connection.
    xcb_disconnect(m_connection);
}

std::optional<steady_clock::time_point> WindowMapWatcher::mappedAt(
    qint64 pid, steady_clock::time_point since) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_mapsByPid.find(pid);
    if (found != m_mapsByPid.end()) {
        // Times are kept in arrival order, and the first one not earlier than since is returned; a
        // map recorded for an earlier process with the same pid is skipped.
        for (const TimePoint mapped : found->second) {
            if (mapped >= since) {
                return mapped;
            }
        }
    }
    return std::nullopt;
}

void WindowMapWatcher::run() {
    pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    while (xcb_connection_has_error(m_connection) == 0) {
        // Events already read off the socket are taken before waiting again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            handle(event, steady_clock::now());
            std::free(event);
        }
        // Waits without a timeout for X socket data or the stop signal; a poll error also ends the
        // thread.
        if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
    }
}

void WindowMapWatcher::handle(const xcb_generic_event_t* event, TimePoint received) {
    // The high bit marks events sent with SendEvent; masking it treats those the same as server
    // events.
    switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            // A process may set its pid only after mapping: its property changes are watched.
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent == m_root) {
                // Unchecked: a round trip here would delay the events behind it. A window gone
                // already only earns an error event, which is ignored.
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK,
                                             &mask);
                xcb_flush(m_connection);
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // With substructure events selected on the root, event equals the root only for the
            // root's direct children.
            if (mapped->event != m_root || mapped->override_redirect != 0) {
                break;  // not a top-level window, or a menu or tooltip
            }
            if (const qint64 pid = windowPid(mapped->window); pid > 0) {
                record(pid, received);
            } else {
                // The stored time is the map moment, not the later moment the pid appears.
                m_mappedWithoutPid.emplace(mapped->window, received);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const auto waiting = m_mappedWithoutPid.find(changed->window);
            // Only windows already waiting for a pid are considered; all other property changes
            // are ignored.
            if (changed->atom == m_pidAtom && waiting != m_mappedWithoutPid.end()) {
                if (const qint64 pid = windowPid(changed->window); pid > 0) {
                    record(pid, waiting->second);
                    m_mappedWithoutPid.erase(waiting);
                }
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            // Forgets destroyed windows, so windows that never got a pid do not pile up.
            m_mappedWithoutPid.erase(
                reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
    }
}

qint64 WindowMapWatcher::windowPid(xcb_window_t window) {
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // Requires a 32-bit format and at least 4 bytes of value; otherwise the window counts as
    // having no pid yet.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return 0;
    }
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

void WindowMapWatcher::record(qint64 pid, TimePoint mapped) {
    const std::lock_guard lock(m_mutex);
    // Every map is appended, so a pid with several windows or remaps holds several times.
    m_mapsByPid[pid].push_back(mapped);
}

}  // namespace veyra::bench
