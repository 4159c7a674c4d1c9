#include "app/render/TextEntry.h"

#include "platform/core/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"

namespace App {

bool TextEntry::Press(Platform::Engine& engine, Platform::Vec2 point) {
    focused_ = nullptr;
    Platform::GameObject* hit = engine.eventSystem().RaycastTop(point);
    if (!hit) return false;
    if (auto* field = hit->GetComponentInParent<Platform::InputField>()) {
        focused_ = Platform::Ref<Platform::InputField>(field);
        return true;
    }
    if (auto* dropdown = hit->GetComponentInParent<Platform::Dropdown>()) {
        const int n = static_cast<int>(dropdown->options.size());
        if (n > 0) engine.Guard(dropdown, [&] { dropdown->SetValue((dropdown->value + 1) % n); });
    }
    return false;
}

void TextEntry::Type(std::string_view utf8) {
    Platform::InputField* field = focused_.Get();
    if (!field || utf8.empty()) return;
    field->engine().Guard(field, [&] { field->SetText(field->text + std::string(utf8)); });
}

void TextEntry::Backspace() {
    Platform::InputField* field = focused_.Get();
    if (!field || field->text.empty()) return;
    std::string text = field->text;
    // Drop the last whole UTF-8 character (continuation bytes are 10xxxxxx).
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
    field->engine().Guard(field, [&] { field->SetText(std::move(text)); });
}

}  // namespace App
