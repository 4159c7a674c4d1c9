/*
 * Notices changes in a story folder and replays a recorded session on the folder's present
 * content. A snapshot maps each regular file's path to its write time and size; two unequal
 * snapshots mean a change. A replay loads the story, parses the recorded input and steps a new
 * engine through its frames. A load with errors or a missing start scene ends it early, with
 * problems and a null engine.
 */
#include "app/Watch.h"

#include <algorithm>
#include <system_error>

#include "app/InputScript.h"
#include "app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/services/AppServices.h"

namespace App {

StoryFiles::StoryFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
    last_ = Take();
}

StoryFiles::Snapshot StoryFiles::Take() const {
    Snapshot files;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(
        folder_, std::filesystem::directory_options::skip_permission_denied, ec);
    // An error of the walk itself ends it with the files gathered so far; the error_code overloads
    // keep a file that vanishes meanwhile from throwing.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const auto time = it->last_write_time(fileEc);
        const auto size = it->file_size(fileEc);
        if (!fileEc) files[it->path().string()] = {time, size};
    }
    return files;
}

bool StoryFiles::Changed() {
    Snapshot now = Take();
    // Size counts as well as time: a save from 120 to 125 bytes within one timestamp tick still
    // differs.
    if (now == last_) return false;
    last_ = std::move(now);
    return true;
}

SessionReplay ReplaySession(const std::filesystem::path& folder,
                            const Platform::TypeRegistry& registry, std::string_view session,
                            const std::string& scene, uint64_t seed) {
    SessionReplay result;
    Platform::StoryLoad load = Platform::LoadStory(folder, registry);
    for (const Platform::Problem& p : load.problems)
        if (!p.note) result.problems.push_back(p);  // notes are for `check`
    if (load.HasErrors() || !load.story) return result;
    const std::string& start = scene.empty() ? load.story->firstScene : scene;
    if (std::find(load.story->sceneNames.begin(), load.story->sceneNames.end(), start) ==
        load.story->sceneNames.end()) {
        Platform::Problem p;
        p.file = "story.json";
        p.message = "the story has no scene '" + start + "' any more";
        result.problems.push_back(std::move(p));
        return result;
    }
    ScriptParse parse = ParseInputScript(session, "session", &registry);

    auto engine = std::make_unique<Platform::Engine>(registry);
    engine->SetFixedFrameClock(false);
    // Seed and clock are set before the scene loads, so that whatever loading takes from them is
    // already the session's.
    engine->random().Seed(seed);
    if (parse.script.clock) engine->app().SetClockStart(*parse.script.clock);
    load.story->Install(*engine);
    engine->LoadSceneNow(start);
    {
        ScriptPlayer player(*engine, parse.script, 60);
        player.Attach();
        for (double dt : parse.script.frames) engine->Frame(dt);
        // The engine outlives this block and the player does not, so the hook is cleared while the
        // player still exists.
        engine->SetFrameStartHook(nullptr);
    }
    result.frames = parse.script.frames.size();
    result.story = load.story;
    result.engine = std::move(engine);
    return result;
}

}  // namespace App
