/*
 * Finds scenes by name with a linear scan over entries_, where a scene's position is its index.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace Platform {

void SceneCatalogue::Add(std::string name, SceneBuilder builder) {
    for (auto& e : entries_)
        if (e.name == name) {
            // Replacing only the builder keeps the scene's position, so indices handed out earlier
            // still fit.
            e.builder = std::move(builder);
            return;
        }
    entries_.push_back({std::move(name), std::move(builder)});
}

int SceneCatalogue::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into entries_, so it may dangle once Add appends a new name.
const SceneBuilder* SceneCatalogue::Builder(const std::string& name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e.builder;
    return nullptr;
}

}  // namespace Platform
