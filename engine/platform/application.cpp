/*
 * Vets addresses and hands the accepted ones to an outside program, and keeps the quality level
 * with its listeners. OpenAddress checks in order for empty text, blanks and control characters,
 * the scheme's form, then what the scheme itself needs; a market address may become a web page
 * address before it reaches the opener. The desktop opener spawns its programs from argument
 * vectors and reaps them, on a detached thread for opening and in place for the handler query,
 * which therefore blocks its caller.
 */
#include "engine/platform/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <iterator>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "engine/platform/log.h"

extern char** environ;

namespace qm::engine {

namespace {

bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) {
        return alpha;
    }
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Refused addresses come from outside; the log shows them escaped and short.
std::string Printable(std::string_view text) {
    constexpr size_t kMaxShown = 200;
    std::string out;
    for (const char c : text.substr(0, kMaxShown)) {
        // Unsigned, or bytes from 0x80 up could be negative and count as control characters; as it
        // is they pass through unchanged, while a newline becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    if (text.size() > kMaxShown) {
        out += "...";
    }
    return out;
}

// The value of the `id` parameter of a market address (`market://details?id=X&...`), if any.
std::optional<std::string> MarketId(std::string_view rest) {
    const size_t query = rest.find('?');
    if (query == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view params = rest.substr(query + 1);
    while (!params.empty()) {
        const size_t amp = params.find('&');
        const std::string_view param = params.substr(0, amp);
        // The name must open the parameter and the value must not be empty: in
        // `//details?hl=en&id=a.b` the first parameter is passed over and `a.b` is returned, while
        // a bare `id=` is skipped and the search goes on.
        if (param.size() > 3 && param.substr(0, 3) == "id=") {
            return std::string(param.substr(3));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        params.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace

bool XdgAddressOpener::Open(const std::string& address) {
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    // The handler may take its time (it can start a browser); reap it off the main thread.
    std::thread([pid] {
        int status = 0;
        // The pid is captured by value, since this thread can outlive the call. Without the wait
        // the finished child would stay a zombie; a wait interrupted by a signal is repeated.
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool XdgAddressOpener::HasHandlerFor(std::string_view scheme) const {
    if (scheme.empty() ||
        !std::all_of(scheme.begin(), scheme.end(), [](char c) { return IsSchemeChar(c, false); })) {
        return false;
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end, and the read end, which the
    // parent uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-mime";
    std::string query = "query";
    std::string what = "default";
    std::string mime = "x-scheme-handler/" + std::string(scheme);
    char* argv[] = {program.data(), query.data(), what.data(), mime.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xdg-mime", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read below would never see end of file, even
    // after the child exits.
    close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[256];
        ssize_t n = 0;
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            output.append(buffer, static_cast<size_t>(n));
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    // It prints the handler's desktop file, or nothing when the scheme has none.
    const bool named = output.find(".desktop") != std::string::npos;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && named;
}

Application::Application(Log& log, std::unique_ptr<AddressOpener> opener)
    : _log(log), _opener(opener ? std::move(opener) : std::make_unique<RecordingAddressOpener>()) {}

bool Application::OpenAddress(std::string_view address) {
    const auto refuse = [&](std::string_view why) {
        _log.Warning(fmt::format("Refused to open the address \"{}\": {}", Printable(address), why));
        return false;
    };

    if (address.empty()) {
        return refuse("it is empty");
    }
    if (std::any_of(address.begin(), address.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte == 0x7f;
        })) {
        return refuse("it contains spaces or control characters");
    }
    // A scheme starts with a letter, so an address can never reach the opener as a command-line option.
    const size_t colon = address.find(':');
    // `mailto:x` passes here and is turned down further on for its scheme, while `:x` and `1a:x`
    // stop here.
    if (colon == std::string_view::npos || colon == 0 || !IsSchemeChar(address[0], true) ||
        !std::all_of(address.begin() + 1, address.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return IsSchemeChar(c, false); })) {
        return refuse("it has no scheme");
    }
    std::string scheme;
    // Lower-cased for the comparisons below, so `HTTPS` matches `https`; the address itself keeps
    // its spelling.
    std::transform(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon),
                   std::back_inserter(scheme), ToLower);
    const std::string_view rest = address.substr(colon + 1);

    std::string target;
    if (scheme == "http" || scheme == "https") {
        // A host must begin right after the two slashes: a rest of `//` is too short and `///x`
        // has a slash in the host's place, so both are refused.
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/' || rest[2] == '?' ||
            rest[2] == '#') {
            return refuse("it has no host");
        }
        target = std::string(address);
    } else if (scheme == "market") {
        const std::optional<std::string> id = MarketId(rest);
        if (!id) {
            return refuse("a market address needs an id");
        }
        if (_opener->HasHandlerFor("market")) {
            target = std::string(address);
            _log.Info(fmt::format("Market address \"{}\" opens in the store app", address));
        } else {
            target = StorePageAddress(*id);
            _log.Info(fmt::format("Market address \"{}\" has no handler here; it opens the store page {}",
                                  address, target));
        }
    } else {
        return refuse(fmt::format("the scheme \"{}\" is not allowed", Printable(scheme)));
    }

    // Recorded before the attempt, so the list also holds addresses whose program failed to start,
    // but not refused ones.
    _opened.push_back(target);
    if (!_opener->Open(target)) {
        _log.Error(fmt::format("Could not start a program to open {}", target));
        return false;
    }
    return true;
}

void Application::SetStoreWebHost(std::string host) {
    // The page builders add a path that starts with a slash, so one left here would be doubled.
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    _storeWebHost = std::move(host);
}

std::string Application::StorePageAddress(std::string_view appId) const {
    return fmt::format("{}/store/apps/details?id={}", _storeWebHost, appId);
}

std::string Application::DeveloperPageAddress(std::string_view developerId) const {
    return fmt::format("{}/store/apps/dev?id={}", _storeWebHost, developerId);
}

void Application::SetClipboard(std::unique_ptr<Clipboard> clipboard) {
    // GetClipboard dereferences this pointer unchecked, so it must never be null.
    _clipboard = clipboard ? std::move(clipboard) : std::make_unique<MemoryClipboard>();
}

void Application::SetQualityNames(std::vector<std::string> names) {
    _qualityNames = std::move(names);
    // Fits the current level to the new list: level 3 with three names drops to 2, and the
    // listeners hear it.
    SetQualityLevel(_qualityLevel);
}

void Application::SetQualityLevel(int level) {
    // The size is cast before the subtraction, as an unsigned 0 minus 1 would wrap round. An empty
    // list gives a top of 0, which also keeps the clamp's bounds in order.
    const int top = std::max(static_cast<int>(_qualityNames.size()) - 1, 0);
    const int clamped = std::clamp(level, 0, top);
    if (clamped == _qualityLevel) {
        return;
    }
    _qualityLevel = clamped;
    // By index: a listener may add listeners while it is told.
    const size_t count = _qualityListeners.size();
    for (size_t i = 0; i < count; ++i) {
        // Caught separately for each listener, so that one failure does not keep the rest from
        // hearing the level.
        try {
            // A copy, because a listener that adds another may make the vector reallocate and
            // destroy the function being run.
            const std::function<void(int)> listener = _qualityListeners[i];
            listener(clamped);
        } catch (const std::exception& e) {
            _log.Error(fmt::format("A quality level listener failed: {}", e.what()));
        } catch (...) {
            _log.Error("A quality level listener failed");
        }
    }
}

}  // namespace qm::engine
