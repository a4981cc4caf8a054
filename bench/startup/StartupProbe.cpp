// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Starts a program and reports how long it takes until a top-level window with a given title
// is mapped, and the program's peak resident memory.
//
// Usage: startup_probe TITLE PROGRAM [ARGUMENTS...]
// Prints one line: "<milliseconds from exec to map> <peak resident set in KiB>".
//
// The probe listens for MapNotify on the root window, so the time is taken when the X server
// reports the map, not at the next tick of a polling loop. After the map it lets the program
// paint and settle, asks it to close the window (WM_DELETE_WINDOW, as a window manager
// would), and takes the peak resident set from the exited child's resource usage.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

extern char** environ;

namespace trov {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMapTimeout = std::chrono::seconds(30);
constexpr auto kSettleTime = std::chrono::milliseconds(500);
constexpr auto kExitTimeout = std::chrono::seconds(10);

[[noreturn]] void Die(const std::string& message) {
    std::fprintf(stderr, "startup_probe: %s\n", message.c_str());
    std::exit(2);
}

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply) {
        Die("cannot intern atom " + std::string(name));
    }
    return reply->atom;
}

std::optional<std::string> TextProperty(xcb_connection_t* connection, xcb_window_t window,
                                        xcb_atom_t property, xcb_atom_t type) {
    auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type == XCB_NONE || reply->format != 8) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

struct Atoms {
    xcb_atom_t netWmName;
    xcb_atom_t utf8String;
    xcb_atom_t wmProtocols;
    xcb_atom_t wmDeleteWindow;
};

bool HasTitle(xcb_connection_t* connection, const Atoms& atoms, xcb_window_t window,
              std::string_view title) {
    auto name = TextProperty(connection, window, atoms.netWmName, atoms.utf8String);
    if (!name) {
        name = TextProperty(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    }
    return name && *name == title;
}

bool ChildExited(pid_t child, int* status, rusage* usage) {
    return wait4(child, status, WNOHANG, usage) == child;
}

// Waits for the MapNotify of a window titled `title`; returns that window and stores the time
// its MapNotify was read in `mapped`; returns 0 when the child ended or the time ran out first.
xcb_window_t WaitForMap(xcb_connection_t* connection, const Atoms& atoms, std::string_view title,
                        pid_t child, int* status, rusage* usage, Clock::time_point* mapped) {
    const auto deadline = Clock::now() + kMapTimeout;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owner(event, &std::free);
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
                continue;
            }
            *mapped = Clock::now();
            const auto window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (HasTitle(connection, atoms, window, title)) {
                return window;
            }
        }
        if (xcb_connection_has_error(connection)) {
            Die("lost the X connection");
        }
        if (ChildExited(child, status, usage)) {
            return 0;
        }
        // The timeout only bounds how late an early exit of the child is noticed; the map
        // itself wakes the poll at once.
        poll(&fd, 1, 20);
    }
    return 0;
}

void AskToClose(xcb_connection_t* connection, const Atoms& atoms, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms.wmProtocols;
    message.data.data32[0] = atoms.wmDeleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Waits for the child to end, killing it when it does not close in time.
void Reap(pid_t child, int* status, rusage* usage) {
    const auto deadline = Clock::now() + kExitTimeout;
    while (!ChildExited(child, status, usage)) {
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            wait4(child, status, 0, usage);
            Die("the program did not close its window in time and was killed");
        }
        poll(nullptr, 0, 5);
    }
}

int Run(int argc, char** argv) {
    if (argc < 3) {
        Die("usage: startup_probe TITLE PROGRAM [ARGUMENTS...]");
    }
    const std::string_view title = argv[1];
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        Die("cannot connect to the X server (is DISPLAY set?)");
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const Atoms atoms{InternAtom(connection, "_NET_WM_NAME"), InternAtom(connection, "UTF8_STRING"),
                      InternAtom(connection, "WM_PROTOCOLS"),
                      InternAtom(connection, "WM_DELETE_WINDOW")};
    // Top-level windows are children of the root: their MapNotify reaches a client that
    // selects SubstructureNotify there. The check makes sure the selection is in place
    // before the program starts.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    auto cookie = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::free(error);
        Die("cannot watch the root window");
    }

    pid_t child = 0;
    const auto start = Clock::now();
    if (int error = posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ)) {
        Die(std::string("cannot start ") + argv[2] + ": " + std::strerror(error));
    }
    int status = 0;
    rusage usage{};
    Clock::time_point mapped;
    const xcb_window_t window =
        WaitForMap(connection, atoms, title, child, &status, &usage, &mapped);
    if (window == 0) {
        if (kill(child, 0) == 0) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            Die("no window titled \"" + std::string(title) + "\" was mapped in time");
        }
        Die("the program ended before mapping a window titled \"" + std::string(title) + "\"");
    }

    poll(nullptr, 0, static_cast<int>(kSettleTime.count()));
    AskToClose(connection, atoms, window);
    Reap(child, &status, &usage);
    xcb_disconnect(connection);

    const std::chrono::duration<double, std::milli> elapsed = mapped - start;
    std::printf("%.3f %ld\n", elapsed.count(), usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup_probe: the program ended with status %d\n", status);
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace trov

int main(int argc, char** argv) {
    return trov::Run(argc, argv);
}
