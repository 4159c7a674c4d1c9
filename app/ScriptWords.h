#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Trace.h"

namespace App {

// A text as a double-quoted input-script word (`type PATH "TEXT"`): \" \\ \n \t escaped.
inline std::string QuotedScriptWord(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// A point as two input-script words (`press X Y`, `move X Y`, `tilt X Y`).
inline std::string ScriptPoint(Platform::Vec2 p) {
    return Platform::FormatNumber(p.x) + " " + Platform::FormatNumber(p.y);
}

}  // namespace App
