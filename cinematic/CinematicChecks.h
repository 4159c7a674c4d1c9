// Helpers of the cinematic player's load-time checks.
#pragma once

#include <string>
#include <string_view>

#include "platform/CheckContext.h"

namespace VeltraneCinematic::Checks {

// Reports a scene name the story does not have, with the nearest name as a hint.
inline void SceneName(Platform::CheckContext& context, std::string_view field,
                      const std::string& name, std::string_view usedBy, bool warning) {
    if (context.HasScene(name)) return;
    std::string message =
        std::string(usedBy) + " loads the scene \"" + name + "\", which the story does not have";
    const std::string nearest = context.NearestScene(name);
    if (!nearest.empty()) message += " (did you mean \"" + nearest + "\"?)";
    if (warning)
        context.Warning(field, message);
    else
        context.Error(field, message);
}

// Reports a reference the component cannot work without.
template <class R>
void Required(Platform::CheckContext& context, std::string_view field, const R& ref) {
    if (!ref)
        context.Error(field,
                      "expected a reference, found none: the component cannot work without it");
}

}  // namespace VeltraneCinematic::Checks
