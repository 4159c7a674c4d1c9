#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

// Runs onClick when clicked, unless it or a canvas group above it is not interactable.
// Scene data may give its calls an int argument; code adds listeners (lambdas that capture
// what they need, e.g. a chapter number). While it cannot be clicked, the image on its own
// object is drawn tinted by disabledColor (white leaves it as it is).
class Button : public Component, public IPointerClickHandler {
  public:
    bool interactable = true;
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    Event<> onClick;

    // interactable, and no canvas group on the object or above it says otherwise.
    bool IsInteractable() const;
    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace Platform
