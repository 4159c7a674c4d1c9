#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Button;
class InputField;
}  // namespace Platform

namespace VEL::UI {

// Keeps the submit button of its own object disabled while its text field is empty.
class SubmitButtonInteractibility : public Platform::Component {
  public:
    void Start() override;
    // Connected to the text field's change event.
    void InputChangeCheck(Platform::Ref<Platform::InputField> input);

  private:
    Platform::Ref<Platform::Button> thisButton;
};

}  // namespace VEL::UI
