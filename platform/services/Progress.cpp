#include "platform/services/Progress.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"

namespace Platform {

void ReaderProgress::MarkReached(std::string_view scene) {
    if (std::find(reached.begin(), reached.end(), scene) == reached.end())
        reached.emplace_back(scene);
}

void ReaderProgress::MarkFinished(std::string_view chapter) {
    if (std::find(finished.begin(), finished.end(), chapter) == finished.end())
        finished.emplace_back(chapter);
    checkpointWanted = true;
}

void ReaderProgress::RecordAnswers(std::string_view chapter, const AnalyticsData& data) {
    auto& kept = answers[std::string(chapter)];
    for (const auto& [name, value] : data.entries()) kept[name] = AnalyticsData::ValueText(value);
    checkpointWanted = true;
}

void Progress::Start() {
    engine().app().progress().menuShown = true;
    HasProgress();
}

void Progress::HasProgress() {
    const bool has = engine().app().progress().canResume;
    engine().Emit("progress", has ? "a place to resume is kept" : "nothing to resume");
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
    p = ReaderProgress{};
    p.forgetWanted = true;
    p.menuShown = true;
    engine().Emit("progress", "forgotten");
    if (GameObject* entry = continueEntry.Get()) entry->SetActive(false);
}

void RegisterServiceTypes(TypeRegistry& registry) {
    registry.Component<Progress>("Progress")
        .Menu("App/Progress")
        .Field(&Progress::continueEntry, "continueEntry")
        .Op("HasProgress", &Progress::HasProgress)
        .Op("Continue", &Progress::Continue)
        .Op("Forget", &Progress::Forget);
}

}  // namespace Platform
