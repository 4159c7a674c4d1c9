// Helpers of the page player's load-time checks.
#pragma once

#include <string>
#include <string_view>

#include "platform/CheckContext.h"

namespace Veltrane::Checks {

// Reports a scene name the story does not have, with the nearest name as a hint.
inline void SceneName(Platform::CheckContext& context, std::string_view field,
                      const std::string& name, std::string_view usedBy) {
    if (context.HasScene(name)) return;
    std::string message =
        std::string(usedBy) + " loads the scene \"" + name + "\", which the story does not have";
    const std::string nearest = context.NearestScene(name);
    if (!nearest.empty()) message += " (did you mean \"" + nearest + "\"?)";
    context.Error(field, message);
}

}  // namespace Veltrane::Checks
