#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/story/StoryLoader.h"

namespace Platform {
class TypeRegistry;
struct TypeInfo;
struct OperationInfo;
}  // namespace Platform

namespace App {

enum class CommandKind {
    Tap,
    Press,
    Move,
    Release,
    Drag,
    Click,
    Type,
    Select,
    Key,
    Tilt,
    Call,
    Inspect,
    Screenshot,
    Quit,
};

const char* CommandName(CommandKind kind);

// The argument of a `call` command, by the form it was written in: the form picks the
// operation's overload, as the JSON type of a scene event's argument does.
struct CallArgument {
    enum class Form { None, Int, Float, Bool, String, Word };
    Form form = Form::None;
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string text;  // String: the unquoted text; Word: the bare word (a string or a PATH)
};

// One line of an input script, parsed.
struct ScriptCommand {
    int line = 0;
    double time = 0;
    CommandKind kind = CommandKind::Quit;
    Platform::Vec2 from;              // tap, press, move, drag start, tilt
    Platform::Vec2 to;                // drag end
    double seconds = 0;               // drag
    int finger = 0;                   // press, move, release
    int index = 0;                    // select
    std::string path;                 // click, type, select, call, inspect
    std::string text;                 // type: the text; screenshot: the file
    std::string typeName, operation;  // call
    CallArgument argument;            // call
};

struct InputScript {
    std::vector<ScriptCommand> commands;
    // When the last command's effect ends (a drag ends SECONDS after it starts); 0 when empty.
    double EndTime() const;
};

struct ScriptParse {
    InputScript script;
    std::vector<Platform::Problem> problems;  // file, "LINE:1", message
    bool HasErrors() const { return !problems.empty(); }
};

// Parses a whole script, reporting every bad line. With a registry, `call` lines are also
// checked against the registered types and operations.
ScriptParse ParseInputScript(std::string_view text, const std::string& fileName,
                             const Platform::TypeRegistry* registry = nullptr);
// Reads and parses a script file (refused when missing, unreadable or over 16 MiB).
ScriptParse ReadInputScript(const std::filesystem::path& file,
                            const Platform::TypeRegistry* registry = nullptr);

// The overload of an operation that an argument written in this form calls, as for a scene
// event's JSON argument: an integer prefers an int overload, then a float one; a decimal a
// float one, then an int one when it is whole (2.0); a bare word a string, then an object,
// then a component (the word is then a PATH). Null when the type has none.
const Platform::OperationInfo* ChooseOverload(const Platform::TypeInfo& type,
                                              std::string_view operation,
                                              const CallArgument& argument);

}  // namespace App
