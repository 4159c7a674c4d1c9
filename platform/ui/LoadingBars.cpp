/*
 * Coroutines that hold a scene back until its loading bars have filled, and a bounds check that
 * copies a loaded scene's name. Shown progress and busy are written straight into the caller's
 * variables, which must outlive the routines.
 */
#include "platform/ui/LoadingBars.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"

namespace Platform {

Routine FillLoadingBars(const AsyncOperation& load, float& shown,
                        const std::vector<Ref<Image>>& bars) {
    shown = load.progress();
    // The exact comparison can end the loop because std::min returns 1.0f itself once the sum
    // passes it: 0.98 plus 0.05 gives 1.
    while (shown != 1.0f) {
        if (shown < 0.8f)
            shown = load.progress();
        else
            shown = std::min(1.0f, shown + Time::deltaTime() * 0.5f);
        // Without this wait a pass over an empty list would not suspend, and below 0.8 the loop
        // could spin inside one frame.
        if (bars.empty()) co_await NextFrame();
        for (size_t i = 0; i < bars.size(); ++i) {
            if (bars[i]) bars[i]->SetFillAmount(shown);
            co_await NextFrame();
        }
    }
}

Routine LoadSceneBehindBars(Engine& engine, const std::string& scene, AsyncOperationPtr& op,
                            float& shown, const std::vector<Ref<Image>>& bars, bool& busy,
                            std::function<void()> appearing) {
    busy = true;
    op = engine.LoadSceneAsync(scene);
    if (!op) {
        busy = false;
        co_return;
    }
    op->allowSceneActivation = false;
    co_await FillLoadingBars(*op, shown, bars);
    op->allowSceneActivation = true;
    appearing();
    busy = false;
}

std::optional<std::string> LoadedSceneAt(const Component& caller, const char* operation,
                                         int index) {
    const Engine& e = caller.engine();
    if (index < 0 || index >= e.LoadedSceneCount()) {
        LogOutOfRange(caller, operation, index, "the loaded scenes", 0, e.LoadedSceneCount() - 1,
                      "nothing loads");
        return std::nullopt;
    }
    return e.LoadedSceneName(index);
}

}  // namespace Platform
