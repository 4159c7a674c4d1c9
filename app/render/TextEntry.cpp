/*
 * Turns presses and keystrokes into changes of input fields and drop-downs, and reports each as a
 * script command when a recorder is set. A press picks the focused field, which later typing and
 * deleting act on; both build the complete new text and hand it to one setter. That setter and the
 * drop-down branch record first, then apply the change through the engine's guard.
 */
#include "app/render/TextEntry.h"

#include "app/ScriptWords.h"
#include "platform/core/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"

namespace App {

namespace {

// A PATH an input script finds this object by: names where they lead to it, else sibling
// indexes; empty when neither does (a root whose name an earlier scene also uses).
std::string ScriptPath(const Platform::Engine& engine, const Platform::GameObject& object) {
    // The first pass uses names, the second sibling indexes below the root. Each path is looked up
    // again, so one that leads to a same-named object elsewhere is rejected.
    for (const bool byIndex : {false, true}) {
        std::string path;
        for (const Platform::GameObject* o = &object; o; o = o->Parent()) {
            std::string segment = o->Name();
            const bool plain =
                !segment.empty() && segment[0] != '#' && segment.find('/') == std::string::npos;
            if (o->Parent() && (byIndex || !plain))
                segment = "#" + std::to_string(o->SiblingIndex());
            path = path.empty() ? segment : segment + "/" + path;
        }
        if (engine.FindByPath(path) == &object) {
            // An index path such as Menu/#2 contains '#', so it is returned quoted.
            const bool bare = path.find_first_of(" \t\"#") == std::string::npos;
            return bare ? path : QuotedScriptWord(path);
        }
    }
    return {};
}

}  // namespace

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
        if (n > 0) {
            // Wraps after the last option: with 3 options, value 2 gives (2 + 1) % 3 = 0.
            const int next = (dropdown->value + 1) % n;
            if (record) {
                const std::string path = ScriptPath(engine, dropdown->gameObject());
                if (!path.empty()) record("select " + path + " " + std::to_string(next));
            }
            engine.Guard(dropdown, [&] { dropdown->SetValue(next); });
        }
    }
    // Also reached after a drop-down moved: false means only that no field took the keyboard.
    return false;
}

void TextEntry::Type(std::string_view utf8) {
    Platform::InputField* field = focused_.Get();
    if (!field || utf8.empty()) return;
    Set(*field, field->text + std::string(utf8));
}

void TextEntry::Backspace() {
    Platform::InputField* field = focused_.Get();
    if (!field || field->text.empty()) return;
    std::string text = field->text;
    // Drop the last whole UTF-8 character (continuation bytes are 10xxxxxx).
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // For "aé" (61 C3 A9) cut goes from 2 to 1, leaving "a".
    text.erase(cut);
    Set(*field, std::move(text));
}

void TextEntry::Set(Platform::InputField& field, std::string text) {
    if (record) {
        const std::string path = ScriptPath(field.engine(), field.gameObject());
        // Records the field's whole new text, not the keystroke: typing b after a gives "ab". This
        // must precede the move below, which empties text.
        if (!path.empty()) record("type " + path + " " + QuotedScriptWord(text));
    }
    field.engine().Guard(&field, [&] { field.SetText(std::move(text)); });
}

}  // namespace App
