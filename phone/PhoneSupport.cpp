/*
 * Builds template instances under a container, empties containers and finds the text or image
 * parts inside an instance. A missing template or part throws an error naming the template field,
 * so callers can use the returned references without a null test.
 */
#include "phone/PhoneSupport.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace VEL::Phone::Support {

Platform::GameObject& Spawn(const Platform::TemplatePtr& templ, Platform::GameObject& parent,
                            std::string_view field) {
    if (!templ) Fail("the template field '" + std::string(field) + "' is empty");
    Platform::GameObject* instance = parent.engine().Instantiate(*templ, &parent);
    if (!instance) Fail("the template of '" + std::string(field) + "' built no object");
    instance->SetScale({1, 1, 1});
    return *instance;
}

void DestroyChildren(Platform::GameObject& holder) {
    // Counting upwards works because destruction is deferred: if children left the holder at once,
    // the indexes would shift and every second child would be skipped.
    for (size_t i = 0; i < holder.ChildCount(); ++i) Platform::Destroy(holder.Child(i));
}

namespace {
[[noreturn]] void MissingPart(std::string_view field, std::string_view part) {
    Fail("the template of '" + std::string(field) + "' has no " + std::string(part));
}
}  // namespace

Platform::Text& FirstText(Platform::GameObject& instance, std::string_view field) {
    // Inactive parts count: a container may be hidden while it is being filled.
    auto* text = instance.GetComponentInChildren<Platform::Text>(true);
    if (!text) MissingPart(field, "Text");
    return *text;
}

Platform::Image& BackgroundImage(Platform::GameObject& instance, std::string_view field) {
    Platform::Image* image = nullptr;
    // Having no child and having a first child without an Image both leave the pointer null and
    // end in the same error.
    if (instance.ChildCount() > 0) image = instance.Child(0)->GetComponent<Platform::Image>();
    if (!image) MissingPart(field, "Image on its first child");
    return *image;
}

Platform::Image& PictureImage(Platform::GameObject& instance, std::string_view field) {
    Platform::Image* image = nullptr;
    // Each level's child count is tested before its first child is taken; the short-circuit keeps
    // the second test from running without a first child.
    if (instance.ChildCount() > 0 && instance.Child(0)->ChildCount() > 0)
        image = instance.Child(0)->Child(0)->GetComponent<Platform::Image>();
    if (!image) MissingPart(field, "Image on the first child of its first child");
    return *image;
}

}  // namespace VEL::Phone::Support
