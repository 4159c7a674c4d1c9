#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// What a component's load-time check (registered with `.Check(&T::CheckScene)`) can see and
// say: the story's scene names, and problems located by a field path relative to the
// component ("jumpTimes/1"; "" for the component itself). The loader prefixes the component's
// place in its file.
class CheckContext {
  public:
    struct Entry {
        std::string fieldPath;
        std::string message;
        bool warning = false;
        bool note = false;  // information only (also counted as no error)
    };

    // What the checks of one build share: a check that works something out about the whole
    // scene keeps it there for the next (the loader gives every check of a build the same
    // one; without it a context keeps its own).
    using Shared = std::map<const void*, std::shared_ptr<void>>;

    explicit CheckContext(const std::vector<std::string>& sceneNames, Shared* shared = nullptr)
        : sceneNames_(sceneNames), shared_(shared ? shared : &own_) {}
    CheckContext(const CheckContext&) = delete;
    CheckContext& operator=(const CheckContext&) = delete;

    // The value kept under `key` (the address of something of the caller's own) for this
    // build, made empty the first time it is asked for.
    template <class T>
    T& SharedValue(const void* key) {
        std::shared_ptr<void>& slot = (*shared_)[key];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    bool HasScene(std::string_view name) const;
    const std::vector<std::string>& SceneNames() const { return sceneNames_; }
    // The closest scene name, for "did you mean" hints; empty when none is close.
    std::string NearestScene(std::string_view name) const;

    void Error(std::string_view fieldPath, std::string_view message);
    void Warning(std::string_view fieldPath, std::string_view message);
    // Information for the author, not a fault: an optional part left out, and what that means.
    void Note(std::string_view fieldPath, std::string_view message);

    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    const std::vector<std::string>& sceneNames_;
    std::vector<Entry> entries_;
    Shared own_;
    Shared* shared_;
};

// Checks that the components of several players share.
namespace Checks {

// Reports a scene name the story does not have, with the nearest name as a hint.
inline void SceneName(CheckContext& context, std::string_view field, const std::string& name,
                      std::string_view usedBy, bool warning = false) {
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
void Required(CheckContext& context, std::string_view field, const R& ref) {
    if (!ref)
        context.Error(field,
                      "expected a reference, found none: the component cannot work without it");
}

}  // namespace Checks

}  // namespace Platform
