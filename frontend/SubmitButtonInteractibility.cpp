/*
 * Start finds and disables the button; each later InputChangeCheck enables it exactly when the
 * text is not empty, even for a single space.
 */
#include "frontend/SubmitButtonInteractibility.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace VEL::UI {

void SubmitButtonInteractibility::Start() {
    thisButton = GetComponent<Platform::Button>();
    thisButton->interactable = false;
}

void SubmitButtonInteractibility::InputChangeCheck(Platform::Ref<Platform::InputField> input) {
    thisButton->interactable = !input->text.empty();
}

}  // namespace VEL::UI
