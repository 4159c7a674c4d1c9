/*
 * Answers scene-name lookups from the story's list and gathers the findings of load checks in call
 * order, copying both texts so that callers may pass temporaries.
 */
#include "platform/core/CheckContext.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace Platform {

bool CheckContext::HasScene(std::string_view name) const {
    return std::find(sceneNames_.begin(), sceneNames_.end(), name) != sceneNames_.end();
}

std::string CheckContext::NearestScene(std::string_view name) const {
    return NearestName(name, sceneNames_);
}

void CheckContext::Error(std::string_view fieldPath, std::string_view message) {
    entries_.push_back({std::string(fieldPath), std::string(message), false});
}

void CheckContext::Warning(std::string_view fieldPath, std::string_view message) {
    entries_.push_back({std::string(fieldPath), std::string(message), true});
}

// Sets the warning flag too, so a reader that looks only at that flag does not take a note for an
// error.
void CheckContext::Note(std::string_view fieldPath, std::string_view message) {
    entries_.push_back({std::string(fieldPath), std::string(message), true, true});
}

}  // namespace Platform
