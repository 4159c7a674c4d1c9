#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/InputField.h"

namespace Platform {
class Engine;
}

namespace App {

// Keyboard entry for the window: a click on an input field gives it the keyboard (typed text
// goes to its end, Backspace removes the last character, Enter or a click elsewhere lets it
// go); a click on a drop-down moves it to its next option.
class TextEntry {
  public:
    // Told each change as an input-script command (`type PATH "TEXT"`, `select PATH INDEX`).
    std::function<void(const std::string&)> record;

    // A press at a canvas point; true when it gave an input field the keyboard.
    bool Press(Platform::Engine& engine, Platform::Vec2 point);
    void Type(std::string_view utf8);
    void Backspace();
    void Release() { focused_ = nullptr; }
    Platform::InputField* Focused() const { return focused_.Get(); }

  private:
    void Set(Platform::InputField& field, std::string text);
    Platform::Ref<Platform::InputField> focused_;
};

}  // namespace App
