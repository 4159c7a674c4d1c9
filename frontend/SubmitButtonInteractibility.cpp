#include "frontend/SubmitButtonInteractibility.h"

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"

namespace VEL::UI {

void SubmitButtonInteractibility::Start() {
    thisButton = GetComponent<Platform::Button>();
    thisButton->interactable = false;
}

void SubmitButtonInteractibility::InputChangeCheck(Platform::Ref<Platform::InputField> input) {
    thisButton->interactable = !input->text.empty();
}

}  // namespace VEL::UI
