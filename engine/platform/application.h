#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/clipboard.h"

namespace qm::engine {

class Log;

// Starts an external program to open an address. The desktop opener runs `xdg-open` with an argument
// vector (never a shell); the recording opener (headless runs, tests) only keeps the addresses.
class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // Returns false if the program could not be started.
    virtual bool Open(const std::string& address) = 0;
    // Whether the system has a program registered for addresses of `scheme` (lower case, no colon).
    virtual bool HasHandlerFor(std::string_view scheme) const = 0;
};

// Asks `xdg-mime` for the scheme's handler; without `xdg-mime` no scheme has one.
class XdgAddressOpener final : public AddressOpener {
  public:
    bool Open(const std::string& address) override;
    bool HasHandlerFor(std::string_view scheme) const override;
};

class RecordingAddressOpener final : public AddressOpener {
  public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    bool HasHandlerFor(std::string_view scheme) const override {
        for (const std::string& handled : handledSchemes) {
            if (handled == scheme) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> opened;
    // What a desktop without a store app has.
    std::vector<std::string> handledSchemes{"http", "https"};
};

// Application services: target frame rate, quit, opening addresses, the package identifier, focus
// and quality levels. Main thread only.
class Application {
  public:
    Application(Log& log, std::unique_ptr<AddressOpener> opener);

    int TargetFrameRate() const { return _targetFrameRate; }
    // Values below 1 mean "as fast as possible" (-1 is the platform default).
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    void Quit() { _quitRequested = true; }
    bool IsQuitRequested() const { return _quitRequested; }

    // Opens `address` in the system's handler. Only http, https and market addresses are accepted.
    // A market address goes to the system's store app when one is registered for the scheme, and
    // otherwise to the store's web page for the same `id`; either way the log says which opened.
    // Returns false when refused or when no program could be started.
    bool OpenAddress(std::string_view address);
    const std::vector<std::string>& OpenedAddresses() const { return _opened; }

    const std::string& PackageIdentifier() const { return _packageIdentifier; }
    void SetPackageIdentifier(std::string id) { _packageIdentifier = std::move(id); }
    // The store's web host, scheme included and no trailing slash ("https://store.example").
    void SetStoreWebHost(std::string host);
    const std::string& StoreWebHost() const { return _storeWebHost; }
    // The store's web page of an app: host + "/store/apps/details?id=" + `appId`.
    std::string StorePageAddress(std::string_view appId) const;
    // The store's web page listing a maker's apps: host + "/store/apps/dev?id=" + `developerId`.
    std::string DeveloperPageAddress(std::string_view developerId) const;

    // The system clipboard (in memory until a window system's is set). Null sets the in-memory one.
    Clipboard& GetClipboard() { return *_clipboard; }
    void SetClipboard(std::unique_ptr<Clipboard> clipboard);

    bool HasFocus() const { return _focus; }
    // Records the focus state; the engine delivers WhenFocusChanged to components.
    void SetFocus(bool focus) { _focus = focus; }

    // Quality levels 0..N-1 by name; the current level.
    void SetQualityNames(std::vector<std::string> names);
    const std::vector<std::string>& QualityNames() const { return _qualityNames; }
    int QualityLevel() const { return _qualityLevel; }
    // Clamped to the named range; listeners hear the new level.
    void SetQualityLevel(int level);
    void OnQualityChanged(std::function<void(int)> listener) {
        _qualityListeners.push_back(std::move(listener));
    }

  private:
    Log& _log;
    std::unique_ptr<AddressOpener> _opener;
    std::vector<std::string> _opened;
    int _targetFrameRate = -1;
    bool _quitRequested = false;
    bool _focus = true;
    std::string _packageIdentifier;
    std::string _storeWebHost = "https://play.example.com";
    std::unique_ptr<Clipboard> _clipboard = std::make_unique<MemoryClipboard>();
    std::vector<std::string> _qualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int _qualityLevel = 3;
    std::vector<std::function<void(int)>> _qualityListeners;
};

}  // namespace qm::engine
