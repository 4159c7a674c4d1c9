#pragma once

#include <functional>
#include <string>

namespace Platform {

class Engine;
class GameObject;

// A template object: a recipe that builds an object hierarchy under a parent (the story
// loader makes one from a template file; tests write one in code). The engine's
// Instantiate names the instance "<root name>(Clone)" and runs its creation callbacks.
class Template {
  public:
    std::string rootName;
    std::function<GameObject*(Engine&, GameObject* parent)> build;
};

}  // namespace Platform
