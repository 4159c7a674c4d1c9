#pragma once

// Operations that ignore an argument outside their range say so in one error line, so that a
// button or event that does nothing is no mystery to its author.

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Platform {

// "<Type> on '<path>': <what>": an error line a component writes itself names it and its
// object, as the engine's own lines do.
inline void LogErrorOf(const Component& self, std::string_view what) {
    Debug::LogError(std::string(self.TypeName()) + " on '" + self.gameObject().Path() +
                    "': " + std::string(what));
}

// "<Type> on '<path>': <operation>(<value>) is outside <what> <first> to <last>; <outcome>",
// or "... outside <what> (there are none)" when the range is empty (last < first).
inline void LogOutOfRange(const Component& self, std::string_view operation, int value,
                          std::string_view what, int first, int last, std::string_view outcome) {
    std::string line =
        std::string(operation) + "(" + std::to_string(value) + ") is outside " + std::string(what);
    line += last >= first ? " " + std::to_string(first) + " to " + std::to_string(last)
                          : std::string(" (there are none)");
    line += "; " + std::string(outcome);
    LogErrorOf(self, line);
}

}  // namespace Platform
