/*
 * Keeps the chosen index within the options and tells listeners only when it really changes.
 */
#include "platform/ui/Dropdown.h"

namespace Platform {

int Dropdown::Clamped(int index) const {
    const int last = static_cast<int>(options.size()) - 1;
    // With no options last is -1, and the return below lifts that to 0.
    if (index > last) index = last;
    return index < 0 ? 0 : index;
}

void Dropdown::SetValue(int index) {
    index = Clamped(index);
    if (index == value) return;
    value = index;
    onValueChanged.Invoke(value);
}

const std::string& Dropdown::OptionText(int index) const {
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(options.size())) return none;
    return options[index];
}

}  // namespace Platform
