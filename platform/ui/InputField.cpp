/*
 * SetText and OnValidate both pass the text through ApplyLimit, so they cut it by the same rule.
 */
#include "platform/ui/InputField.h"

namespace Platform {

void InputField::ApplyLimit(std::string& value) const {
    if (characterLimit <= 0) return;
    // Count UTF-8 characters, so a cut never splits one.
    int count = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        // Tested only at a character's first byte: with limit 2, "aéb" is cut at b, byte index 3,
        // which keeps both bytes of é.
        if (count == characterLimit) {
            value.resize(i);
            return;
        }
        ++count;
    }
}

void InputField::SetText(std::string value) {
    ApplyLimit(value);
    if (value == text) return;
    text = std::move(value);
    onValueChanged.Invoke(text);
}

void InputField::OnValidate() {
    if (characterLimit < 0) characterLimit = 0;
    ApplyLimit(text);
}

}  // namespace Platform
