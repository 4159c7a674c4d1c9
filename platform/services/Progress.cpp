/*
 * Holds the operations through which a story changes the reader's progress and settings. The data
 * lives in the app, reached through engine().app(); the components here keep no copy of it. Work
 * for the app is asked for by raising flags such as checkpointWanted or continueWanted, not done
 * on the spot. RegisterServiceTypes ties the components' methods to the names they are registered
 * under.
 */
#include "platform/services/Progress.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"

namespace Platform {

// A linear search keeps each scene once and in the order first reached. Unlike MarkFinished, this
// asks for no checkpoint.
void ReaderProgress::MarkReached(std::string_view scene) {
    if (std::find(reached.begin(), reached.end(), scene) == reached.end())
        reached.emplace_back(scene);
}

void ReaderProgress::MarkFinished(std::string_view chapter) {
    if (std::find(finished.begin(), finished.end(), chapter) == finished.end())
        finished.emplace_back(chapter);
    // Raised even when the chapter was already listed.
    checkpointWanted = true;
}

void ReaderProgress::RecordAnswers(std::string_view chapter, const AnalyticsData& data) {
    // Creates the chapter's entry on first use. Later answers are merged in: the same name is
    // overwritten, and names not in the new data keep their old value.
    auto& kept = answers[std::string(chapter)];
    for (const auto& [name, value] : data.entries()) kept[name] = AnalyticsData::ValueText(value);
    checkpointWanted = true;
}

void Progress::Start() {
    // Marks the scene as a menu, then HasProgress brings the Continue entry into line with
    // canResume from the start.
    engine().app().progress().menuShown = true;
    HasProgress();
}

void Progress::HasProgress() {
    // Only canResume counts here; ReaderProgress::HasProgress is also true once a scene has been
    // reached.
    const bool has = engine().app().progress().canResume;
    engine().Emit("progress", has ? "a place to resume is kept" : "nothing to resume");
    // The entry is optional: without one, only the trace is made.
    if (GameObject* entry = continueEntry.Get()) entry->SetActive(has);
}

void Progress::Continue() {
    ReaderProgress& p = engine().app().progress();
    if (!p.canResume) {
        engine().Emit("progress", "nothing to resume");
        return;
    }
    p.continueWanted = true;
}

void Progress::Forget() {
    ReaderProgress& p = engine().app().progress();
    // The reset must come first: it clears every field, a pending continueWanted included, and
    // would wipe the two flags set after it.
    p = ReaderProgress{};
    p.forgetWanted = true;
    p.menuShown = true;
    engine().Emit("progress", "forgotten");
    if (GameObject* entry = continueEntry.Get()) entry->SetActive(false);
}

namespace {
// The common end of every setter. It is called after the new value is stored, so the save asked
// for includes it.
void Changed(Engine& engine, const std::string& what) {
    engine.Emit("settings", what);
    engine.app().progress().checkpointWanted = true;
}
float Volume(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void Settings::SetTextScale(float scale) {
    ReaderSettings& s = engine().app().settings();
    // The trace below reads the stored value, so a request for 5 is reported as 3, the upper
    // limit.
    s.textScale = std::clamp(scale, ReaderSettings::kMinTextScale, ReaderSettings::kMaxTextScale);
    Changed(engine(), "text scale " + FormatNumber(s.textScale));
}

void Settings::SetMusicVolume(float volume) {
    ReaderSettings& s = engine().app().settings();
    s.musicVolume = Volume(volume);
    Changed(engine(), "music volume " + FormatNumber(s.musicVolume));
}

void Settings::SetSoundVolume(float volume) {
    ReaderSettings& s = engine().app().settings();
    s.soundVolume = Volume(volume);
    Changed(engine(), "sound volume " + FormatNumber(s.soundVolume));
}

void Settings::SetReducedMotion(bool on) {
    engine().app().settings().reducedMotion = on;
    Changed(engine(), std::string("reduced motion ") + (on ? "on" : "off"));
}

void Settings::SetLanguage(const std::string& language) {
    // A language the story has no strings for would show the first one while the reader's
    // choice says otherwise: refused, the setting left as it was.
    const std::vector<std::string>& known = engine().app().languages();
    // Checked before anything is written, so the exception leaves both the setting and the
    // checkpoint flag untouched.
    if (std::find(known.begin(), known.end(), language) == known.end()) {
        std::string list;
        // The separator goes before every name but the first, giving "en, fr".
        for (const std::string& l : known) list += (list.empty() ? "" : ", ") + l;
        throw std::runtime_error("the story has no language '" + language + "'" +
                                 (list.empty() ? " (it lists none)" : " (it has " + list + ")"));
    }
    engine().app().settings().language = language;
    Changed(engine(), "language " + language);
}

void RegisterServiceTypes(TypeRegistry& registry) {
    registry.Component<Settings>("Settings")
        .Menu("App/Settings")
        .Op("SetTextScale", &Settings::SetTextScale)
        .Op("SetMusicVolume", &Settings::SetMusicVolume)
        .Op("SetSoundVolume", &Settings::SetSoundVolume)
        .Op("SetReducedMotion", &Settings::SetReducedMotion)
        .Op("SetLanguage", &Settings::SetLanguage);

    // Start is not registered as an operation; it overrides a Component method.
    registry.Component<Progress>("Progress")
        .Menu("App/Progress")
        .Field(&Progress::continueEntry, "continueEntry")
        .Op("HasProgress", &Progress::HasProgress)
        .Op("Continue", &Progress::Continue)
        .Op("Forget", &Progress::Forget);
}

}  // namespace Platform
