#pragma once

#include <string>

#include "platform/core/Component.h"

namespace Platform {
class CheckContext;
}

namespace VEL::UI {

// The end scene after the last chapter: returns to the menu after a while, or as soon as
// the screen is pressed.
class EndScreenManager : public Platform::Component {
  public:
    float waitTime = 10;
    std::string sceneToLoad = "Menu";

    void Start() override;
    void Update() override;
    void LoadMenu();

    void CheckScene(Platform::CheckContext& context) const;
};

}  // namespace VEL::UI
