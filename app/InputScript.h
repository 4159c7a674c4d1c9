#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/services/LocalDateTime.h"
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
    Restart,  // saves the progress, ends the engine and starts the story again in a new one
    Wait,     // a `wait CONDITION` line
};

// When a line acts: `at T` (T seconds of simulated time), `after S` (S seconds after the
// moment of the previous line) or `wait` (once its condition holds).
enum class Timing { At, After, Wait };

// What a `wait` line waits for.
struct WaitCondition {
    enum class Kind { Active, Inactive, Exists, Gone, Trace };
    Kind kind = Kind::Exists;
    std::string path;       // the object's PATH
    std::string traceKind;  // trace: the kind of line (log, error, scene, ...)
    std::string pattern;    // trace: the regular expression, as written
    std::shared_ptr<const std::regex> regex;
    double timeout = 30;  // seconds
    // "Canvas/Menu active", "trace scene show Chapter-1": as the line wrote it.
    std::string Describe() const;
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
    Timing timing = Timing::At;
    double time = 0;  // at: the time; after: the seconds after the previous line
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
    WaitCondition wait;               // wait
};

struct InputScript {
    std::string file;  // where it was read from, for messages
    std::vector<ScriptCommand> commands;
    // `frames` lines: the delta time of each frame in order (a recorded session); the run
    // then plays exactly these frames. Empty: frames of 1/fps.
    std::vector<double> frames;
    // A `clock` line: the local date and time at time 0.
    std::optional<Platform::LocalDateTime> clock;

    // When the last command's effect ends (a drag ends SECONDS after it starts); 0 when empty.
    // With `after` and `wait` lines, the earliest that can be.
    double EndTime() const;
    // Whether some line's moment depends on the run (a wait, or an `after` following one).
    bool HasWaits() const;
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
