// Helpers the phone's components share: instances of templates under a container, the parts
// a template must carry, and checked indexes. Scene data is trusted, but a template without
// the part the phone writes to, or an index outside its array, raises an error that the
// engine reports as one error line instead of crashing.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Value.h"

namespace Platform {
class Text;
class Image;
}  // namespace Platform

namespace VEL::Phone::Support {

[[noreturn]] inline void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

// An instance of `templ` as the last child of `parent`, with its local scale set to 1;
// `field` names the template field in the error raised when it is empty.
Platform::GameObject& Spawn(const Platform::TemplatePtr& templ, Platform::GameObject& parent,
                            std::string_view field);

// Destroys every child of `holder` (at the end of the frame; layout skips them at once).
void DestroyChildren(Platform::GameObject& holder);

// The first text label of an instance: the root first, then its descendants.
Platform::Text& FirstText(Platform::GameObject& instance, std::string_view field);
// The image on the instance's first child (a bubble's background).
Platform::Image& BackgroundImage(Platform::GameObject& instance, std::string_view field);
// The image on the first child of the first child (a picture bubble's picture).
Platform::Image& PictureImage(Platform::GameObject& instance, std::string_view field);

// Element `index` of `items`, or an error naming `field` and the valid range.
template <class T>
T& At(std::vector<T>& items, int index, std::string_view field) {
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        Fail("index " + std::to_string(index) + " is outside " + std::string(field) + " (" +
             std::to_string(items.size()) + (items.size() == 1 ? " entry)" : " entries)"));
    return items[static_cast<size_t>(index)];
}

}  // namespace VEL::Phone::Support
