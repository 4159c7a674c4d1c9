#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"

namespace Platform {

// The progress a loading screen shows for a scene load held at its activation gate: below
// 0.8 it follows the load; from there it creeps to 1 at half a unit per second of frame
// time, whatever the load reports. Each pass sets the bars' fill one bar per frame (a pass
// with no bars still waits a frame). Ends when the shown progress is exactly 1.
Routine FillLoadingBars(const AsyncOperation& load, float& shown,
                        const std::vector<Ref<Image>>& bars);

// A scene change behind a loading screen: loads `scene` asynchronously, held at its activation
// gate while FillLoadingBars runs, then lets it appear and calls `appearing` (where the
// loading screen closes). `busy` is set for the whole load; a scene that cannot start loading
// leaves it clear at once. The references are the loading component's own fields.
Routine LoadSceneBehindBars(Engine& engine, const std::string& scene, AsyncOperationPtr& op,
                            float& shown, const std::vector<Ref<Image>>& bars, bool& busy,
                            std::function<void()> appearing);

// The name of the loaded scene at `index` (0: the scene now shown) for a scene change that
// `caller`'s `operation` asks for, copied: the name lives in the scene list the load replaces.
// None, with an error line, when the index is outside the loaded scenes.
std::optional<std::string> LoadedSceneAt(const Component& caller, const char* operation, int index);

}  // namespace Platform
