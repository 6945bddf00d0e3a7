#include "engine/platform/application.h"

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
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
    return true;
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
    if (colon == std::string_view::npos || colon == 0 || !IsSchemeChar(address[0], true) ||
        !std::all_of(address.begin() + 1, address.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return IsSchemeChar(c, false); })) {
        return refuse("it has no scheme");
    }
    std::string scheme;
    std::transform(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon),
                   std::back_inserter(scheme), ToLower);
    const std::string_view rest = address.substr(colon + 1);

    std::string target;
    if (scheme == "http" || scheme == "https") {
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
        target = _storeWebBase + *id;
        _log.Info(fmt::format("Market address \"{}\" opens the store page {}", address, target));
    } else {
        return refuse(fmt::format("the scheme \"{}\" is not allowed", Printable(scheme)));
    }

    _opened.push_back(target);
    if (!_opener->Open(target)) {
        _log.Error(fmt::format("Could not start a program to open {}", target));
        return false;
    }
    return true;
}

void Application::SetQualityNames(std::vector<std::string> names) {
    _qualityNames = std::move(names);
    SetQualityLevel(_qualityLevel);
}

void Application::SetQualityLevel(int level) {
    const int top = std::max(static_cast<int>(_qualityNames.size()) - 1, 0);
    const int clamped = std::clamp(level, 0, top);
    if (clamped == _qualityLevel) {
        return;
    }
    _qualityLevel = clamped;
    // By index: a listener may add listeners while it is told.
    const size_t count = _qualityListeners.size();
    for (size_t i = 0; i < count; ++i) {
        try {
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
