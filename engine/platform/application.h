#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm::engine {

class Log;

// Starts an external program to open an address. The desktop opener runs `xdg-open` with an argument
// vector (never a shell); the recording opener (headless runs, tests) only keeps the addresses.
class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // Returns false if the program could not be started.
    virtual bool Open(const std::string& address) = 0;
};

class XdgAddressOpener final : public AddressOpener {
  public:
    bool Open(const std::string& address) override;
};

class RecordingAddressOpener final : public AddressOpener {
  public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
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

    // Opens `address` in the system's handler. Only http, https and market addresses are accepted;
    // a market address is logged and mapped to the store's web page. Returns false when refused.
    bool OpenAddress(std::string_view address);
    const std::vector<std::string>& OpenedAddresses() const { return _opened; }

    const std::string& PackageIdentifier() const { return _packageIdentifier; }
    void SetPackageIdentifier(std::string id) { _packageIdentifier = std::move(id); }
    // Web page of the store used for market: addresses, e.g. "https://store.example/details?id=".
    void SetStoreWebBase(std::string base) { _storeWebBase = std::move(base); }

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
    std::string _storeWebBase = "https://play.example.com/store/apps/details?id=";
    std::vector<std::string> _qualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int _qualityLevel = 3;
    std::vector<std::function<void(int)>> _qualityListeners;
};

}  // namespace qm::engine
