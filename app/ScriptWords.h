#pragma once

#include <string>
#include <string_view>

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

}  // namespace App
