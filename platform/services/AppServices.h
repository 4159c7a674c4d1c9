#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/LocalDateTime.h"
#include "platform/services/Progress.h"

namespace Platform {

class Engine;

// What the app offers the story besides the scene: its version string, opening web
// addresses, and the local date and time.
class AppServices {
  public:
    // Opens an address that passed the checks (the window sets one; headless runs have none).
    using UrlOpener = std::function<void(const std::string& url)>;

    // The clock starts at the real local time of this moment.
    explicit AppServices(Engine& engine);

    const std::string& version() const { return version_; }
    void SetVersion(std::string version) { version_ = std::move(version); }
    // The story's languages, the first the default (empty: it lists none).
    const std::vector<std::string>& languages() const { return languages_; }
    void SetLanguages(std::vector<std::string> languages) { languages_ = std::move(languages); }

    // Traces the address (kind "url"), then hands it to the opener when it is an http,
    // https or mailto address with something after the scheme; anything else is refused
    // with an error line saying why. Never runs a shell. True when the address was accepted.
    bool OpenURL(std::string_view url);
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Why an address would be refused; empty when it would be accepted.
    static std::string RefusalReason(std::string_view url);

    // The local date and time: the clock start plus the engine's simulated time.
    LocalDateTime Now() const;
    // The local date and time at simulated time 0.
    void SetClockStart(const LocalDateTime& start) { clockStart_ = start; }
    const LocalDateTime& clockStart() const { return clockStart_; }

    // The reader's progress in this story, as the app read it at launch.
    ReaderProgress& progress() { return progress_; }
    // The reader's settings.
    ReaderSettings& settings() { return settings_; }
    const ReaderSettings& settings() const { return settings_; }

  private:
    Engine& engine_;
    ReaderProgress progress_;
    ReaderSettings settings_;
    std::string version_;
    std::vector<std::string> languages_;
    UrlOpener opener_;
    LocalDateTime clockStart_;
};

// Shortcuts on the current engine.
namespace Application {
const std::string& version();
bool OpenURL(std::string_view url);
LocalDateTime Now();
}  // namespace Application

}  // namespace Platform
