#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Platform {

// A choice among options; value is the index of the chosen one and onValueChanged receives
// it whenever it changes.
class Dropdown : public Component {
  public:
    std::vector<std::string> options;
    int value = 0;
    Event<int> onValueChanged;

    // Clamped to the options; fires onValueChanged when the value changed.
    void SetValue(int index);
    // The display text of an option ("" outside the options), of the chosen one.
    const std::string& OptionText(int index) const;
    const std::string& CaptionText() const { return OptionText(value); }
    // Editor-time rule: value within the options.
    void OnValidate() { value = Clamped(value); }

  private:
    int Clamped(int index) const;
};

}  // namespace Platform
