#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class CheckContext;
class PageCurlBook;
}  // namespace Platform

namespace VeltraneCinematic {

// Keeps the button on its object interactable exactly while a page-curl book shows a given
// page, checked every frame.
class BookInteractionButton : public Platform::Component {
  public:
    Platform::Ref<Platform::PageCurlBook> bookController;
    int pageNumToCheck = 0;

    void Awake() override;
    void Update() override;

    void InitialSetup();
    void CheckPage();

    void CheckScene(Platform::CheckContext& context) const;

  private:
    Platform::Ref<Platform::Button> buttonControl;
};

}  // namespace VeltraneCinematic
