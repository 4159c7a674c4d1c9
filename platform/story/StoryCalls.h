// Inside the story loader: the story-wide look at who calls what. While `check` builds each
// scene and template, every call its scene data sets (events, signals, markers) is kept with
// its place and its number, and every component whose operations check their calls keeps
// what those checks found; once all are built, each call meets its target wherever that is:
// in the same build, or the story's one instance of a singleton that the operation reaches.
#pragma once

#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/CheckContext.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

class Component;
class Object;

namespace loader {

class ProblemList;
struct Where;

class StoryCalls {
  public:
    StoryCalls(const TypeRegistry& registry, const std::vector<std::string>& sceneNames)
        : registry_(registry), sceneNames_(sceneNames) {}

    // A build begins (a scene or a template); lower ranks play first.
    void BeginBuild(int rank) { rank_ = rank; }
    // One component of the build, at (file, at), after its fields are set.
    void Add(const TypeInfo& type, Component& component, const std::string& file, const Where& at);
    // Matches the build's calls with their targets while both still exist.
    void EndBuild();
    // Warns of calls whose number their target ignores, and reports the checks of operations
    // that something calls.
    void Report(ProblemList& problems) const;

  private:
    // A component whose operations check their calls.
    struct Target {
        const TypeInfo* type = nullptr;
        int rank = 0;
        std::string file, pointer, path;
        std::vector<std::pair<const OperationInfo*, ArgRange>> ranges;
        std::vector<std::pair<const OperationInfo*, std::vector<CheckContext::Entry>>> checks;
    };
    // One call in a file.
    struct Site {
        std::string file, pointer, caller;
        const OperationInfo* op = nullptr;
        std::optional<int> number;
        const Object* object = nullptr;  // the target while its build exists
        int target = -1;                 // into targets_, or none
    };
    // The story's one instance of a type: the first of the earliest-played build.
    int Chosen(std::type_index type) const;
    std::string Describe(const Target& t) const;

    const TypeRegistry& registry_;
    const std::vector<std::string>& sceneNames_;
    int rank_ = 0;
    std::vector<Target> targets_;
    std::vector<Site> sites_;
    size_t pending_ = 0;  // the first site of the current build
    std::unordered_map<const Object*, int> built_;
    mutable std::unordered_map<std::type_index, int> chosen_;
};

}  // namespace loader
}  // namespace Platform
