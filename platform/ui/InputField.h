#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Platform {

// A one-line text entry. characterLimit caps the text (in characters; 0 = no limit);
// onValueChanged receives the new text whenever it changes.
class InputField : public Component {
  public:
    std::string text;
    int characterLimit = 0;
    Event<std::string> onValueChanged;

    // Replaces the whole text (as if typed), cut to the limit; fires onValueChanged when the
    // text changed.
    void SetText(std::string value);
    // Editor-time rule: no negative limit, text within the limit.
    void OnValidate();

  private:
    void ApplyLimit(std::string& value) const;
};

}  // namespace Platform
