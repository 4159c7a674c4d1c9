#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/story/StoryLoader.h"

namespace Platform {
class Engine;
class TypeRegistry;
}  // namespace Platform

namespace App {

// The files under a story folder, to notice when an author saves, adds or removes one.
class StoryFiles {
  public:
    explicit StoryFiles(std::filesystem::path folder);
    // True when some file changed since the last call (or since construction).
    bool Changed();

  private:
    using Snapshot = std::map<std::string, std::pair<std::filesystem::file_time_type, uintmax_t>>;
    Snapshot Take() const;
    std::filesystem::path folder_;
    Snapshot last_;
};

// A story loaded afresh with a session replayed into a new engine.
struct SessionReplay {
    std::shared_ptr<const Platform::Story> story;  // what the engine plays; keep it with it
    std::unique_ptr<Platform::Engine> engine;      // null when the story does not load
    std::vector<Platform::Problem> problems;       // the load's problems, warnings too
    size_t frames = 0;                             // frames replayed
};

// Loads the story in `folder` and plays `session` (an input script as `play --record` writes
// it: clock, frames, commands) headless and silent into a new engine from `scene` (empty: the
// first scene), so that the engine stands where the live session stood. The trace of the
// replay goes nowhere.
SessionReplay ReplaySession(const std::filesystem::path& folder,
                            const Platform::TypeRegistry& registry, std::string_view session,
                            const std::string& scene, uint64_t seed);

}  // namespace App
