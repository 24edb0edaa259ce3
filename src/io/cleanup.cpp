#include "io/cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cwchar>

#include "io/windows_api.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A run publishes at most two files at a time (tmp.1st and an output); room
// for a few more costs nothing.
constexpr int kPlaces = 4;

#if defined(_WIN32)
constexpr int kNameRoom = 32768;  // the longest full name the host takes
struct Place {
    volatile LONG armed;
    wchar_t path[kNameRoom];
};
#else
constexpr int kNameRoom = 64;
struct Place {
    volatile std::sig_atomic_t armed;
    int directory;
    char name[kNameRoom];
};
#endif

// The one exception to "no globals": a signal handler has nothing else.
Place places[kPlaces];  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

int free_place() {
    for (int k = 0; k < kPlaces; ++k) {
        if (places[k].armed == 0) return k;
    }
    return -1;
}

}  // namespace

#if defined(_WIN32)

namespace {

// Runs on a thread of its own while the main thread goes on; the host ends the
// process when it returns FALSE.
BOOL WINAPI remove_on_console_event(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        for (Place& place : places) {
            if (place.armed != 0) DeleteFileW(place.path);
        }
    }
    return FALSE;
}

}  // namespace

namespace orvane {

void remove_new_files_on_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetConsoleCtrlHandler(remove_on_console_event, TRUE);
}

int note_new_file(const wchar_t* path) {
    const int k = free_place();
    const std::size_t length = std::wcslen(path);
    if (k < 0 || length >= static_cast<std::size_t>(kNameRoom)) return -1;
    std::wmemcpy(places[k].path, path, length + 1);
    InterlockedExchange(&places[k].armed, 1);
    return k;
}

void forget_new_file(int place) {
    if (place >= 0 && place < kPlaces) InterlockedExchange(&places[place].armed, 0);
}

}  // namespace orvane

#else

// Async-signal-safe only: unlinkat of the names kept ready, then the signal
// again with its default action (SA_RESETHAND put it back), which takes effect
// as soon as this returns.
extern "C" void orvane_remove_new_files(int signal_number) {
    const int saved = errno;
    for (const Place& place : places) {
        if (place.armed != 0) unlinkat(place.directory, place.name, 0);
    }
    raise(signal_number);
    errno = saved;
}

namespace orvane {

void remove_new_files_on_signals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = orvane_remove_new_files;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}

int note_new_file(int directory, const char* name) {
    const int k = free_place();
    const std::size_t length = std::strlen(name);
    if (k < 0 || length >= static_cast<std::size_t>(kNameRoom)) return -1;
    places[k].directory = directory;
    std::memcpy(places[k].name, name, length + 1);
    // The name is whole before a handler may look at it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    places[k].armed = 1;
    return k;
}

void forget_new_file(int place) {
    if (place >= 0 && place < kPlaces) places[place].armed = 0;
}

}  // namespace orvane

#endif
