/*
 * Feeds single lines and short scripts to ParseInputScript and checks the commands, times and
 * error texts that come back. ParseOne expects one good command and ErrorOf one problem with no
 * command, so many tests are tables of lines run through one of the two. Rules that span lines,
 * such as time order, need whole scripts and are parsed directly. Without a registry a call line
 * is checked for its form only; the fixture near the end supplies one, so that types, operations
 * and arguments are checked too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

using namespace App;
using Platform::Vec2;

namespace {

// The text after a failed check is built only on failure, so problems[0] is read only when there
// is a problem. If no command came out, a default one is returned and the caller's checks can
// still run.
ScriptCommand ParseOne(const std::string& line, const Platform::TypeRegistry* registry = nullptr) {
    ScriptParse p = ParseInputScript(line, "in.txt", registry);
    EXPECT_TRUE(p.problems.empty()) << line << " -> " << p.problems[0].Format();
    EXPECT_EQ(p.script.commands.size(), 1u) << line;
    return p.script.commands.empty() ? ScriptCommand{} : p.script.commands[0];
}

// A bad line must give exactly one problem, not a chain of them, and must leave no command behind.
std::string ErrorOf(const std::string& line, const Platform::TypeRegistry* registry = nullptr) {
    ScriptParse p = ParseInputScript(line, "in.txt", registry);
    EXPECT_EQ(p.problems.size(), 1u) << line;
    EXPECT_TRUE(p.script.commands.empty()) << line;
    return p.problems.empty() ? std::string() : p.problems[0].Format();
}

TEST(InputScriptTest, GoodLines) {
    struct Case {
        std::string line;
        CommandKind kind;
        double time;
    };
    // The time may be written with an exponent: 1e1 is 10. The last two lines show that leading
    // spaces, tabs, a closing carriage return and a trailing comment do not matter.
    const std::vector<Case> cases = {
        {"at 0 tap 540 960", CommandKind::Tap, 0},
        {"at 1.5 press 10 20", CommandKind::Press, 1.5},
        {"at 2 move 11 21 1", CommandKind::Move, 2},
        {"at 2 release", CommandKind::Release, 2},
        {"at 3 drag 0 0 100 50 0.5", CommandKind::Drag, 3},
        {"at 4 click Canvas/Start", CommandKind::Click, 4},
        {"at 5 type Canvas/Name Ada Lovelace", CommandKind::Type, 5},
        {"at 6 select Canvas/Choice 2", CommandKind::Select, 6},
        {"at 7 key back", CommandKind::Key, 7},
        {"at 8 tilt 0.5 -0.25", CommandKind::Tilt, 8},
        {"at 9 call Panel Animator SetTrigger Show", CommandKind::Call, 9},
        {"at 10 inspect Canvas/Answers/#2", CommandKind::Inspect, 10},
        {"at 11 screenshot out.png", CommandKind::Screenshot, 11},
        {"at 1e1 quit", CommandKind::Quit, 10},
        {"  at 0 tap 1 2   # trailing comment", CommandKind::Tap, 0},
        {"at 0\ttap\t1\t2\r", CommandKind::Tap, 0},
    };
    for (const Case& c : cases) {
        ScriptCommand cmd = ParseOne(c.line);
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_DOUBLE_EQ(cmd.time, c.time) << c.line;
        // Lines are counted from 1.
        EXPECT_EQ(cmd.line, 1) << c.line;
    }
}

TEST(InputScriptTest, ArgumentsAreRead) {
    ScriptCommand drag = ParseOne("at 3 drag 1 2 100 50 0.5");
    EXPECT_EQ(drag.from, Vec2(1, 2));
    EXPECT_EQ(drag.to, Vec2(100, 50));
    EXPECT_DOUBLE_EQ(drag.seconds, 0.5);

    EXPECT_EQ(ParseOne("at 0 press 1 2 3").finger, 3);
    // A finger that is left out is finger 0.
    EXPECT_EQ(ParseOne("at 0 press 1 2").finger, 0);
    EXPECT_EQ(ParseOne("at 0 release 4").finger, 4);
    EXPECT_EQ(ParseOne("at 0 select A/B 2").index, 2);
    // A # that starts a path element belongs to the path and does not open a comment.
    EXPECT_EQ(ParseOne("at 0 inspect #0/Label").path, "#0/Label");
    // Quotes let a path hold a space and are not part of the result.
    EXPECT_EQ(ParseOne("at 0 inspect \"Chapter 1/Title\"").path, "Chapter 1/Title");
}

TEST(InputScriptTest, TypeTakesTheRestOfTheLine) {
    // Spaces before and after the text are dropped, but the two inside it are kept.
    EXPECT_EQ(ParseOne("at 0 type Name   Ada  Lovelace  ").text, "Ada  Lovelace");
    EXPECT_EQ(ParseOne("at 0 type Name hello # not typed").text, "hello");
    EXPECT_EQ(ParseOne("at 0 type Name").text, "");
    // Once C++ has read the escapes, the line holds a quoted text with backslashes before its
    // inner quotes. Quoting keeps the outer spaces and the #, and each backslash and quote pair
    // becomes a plain quote.
    EXPECT_EQ(ParseOne("at 0 type Name \"  # kept \\\"quoted\\\" \"").text, "  # kept \"quoted\" ");
    // Quotes have this meaning only when the text starts with one; here they stay as typed.
    EXPECT_EQ(ParseOne("at 0 type Name it's \"fine\"").text, "it's \"fine\"");
}

TEST(InputScriptTest, CallArgumentForms) {
    using Form = CallArgument::Form;
    struct Case {
        std::string arg;
        Form form;
    };
    // The spelling alone decides the form: 1e3 is a float though its value is whole, and a quoted
    // 3 is a string. Bare text that is neither number nor bool stays a word.
    const std::vector<Case> cases = {
        {"", Form::None},        {"3", Form::Int},
        {"-2", Form::Int},       {"1.5", Form::Float},
        {"1e3", Form::Float},    {"true", Form::Bool},
        {"false", Form::Bool},   {"\"a b\"", Form::String},
        {"\"3\"", Form::String}, {"Canvas/Panel", Form::Word},
    };
    for (const Case& c : cases) {
        // For the empty argument the line ends in a space, which must not count as an argument.
        ScriptCommand cmd = ParseOne("at 0 call P T Op " + c.arg);
        EXPECT_EQ(cmd.argument.form, c.form) << c.arg;
        EXPECT_EQ(cmd.path, "P");
        EXPECT_EQ(cmd.typeName, "T");
        EXPECT_EQ(cmd.operation, "Op");
    }
    ScriptCommand quoted = ParseOne("at 0 call P T Op \"a b\"");
    EXPECT_EQ(quoted.argument.text, "a b");
    EXPECT_EQ(ParseOne("at 0 call P T Op -2").argument.intValue, -2);
    EXPECT_FLOAT_EQ(ParseOne("at 0 call P T Op 1.5").argument.floatValue, 1.5f);
}

TEST(InputScriptTest, BadLines) {
    struct Case {
        std::string line;
        std::string fragment;
    };
    // 1e39 fits a double but not a float, and 1e400 fits neither, yet both are reported as out of
    // range and not as bad numbers. February 30 has the right form but no such day exists. In
    // 'wait trace log timeout 3' the last two words are taken as the time limit, which leaves no
    // pattern.
    const std::vector<Case> cases = {
        {"tap 1 2",
         "expected 'at T COMMAND ...', 'after SECONDS COMMAND ...' or 'wait "
         "CONDITION', found 'tap'"},
        {"after", "expected a time in seconds after 'after'"},
        {"after -1 tap 1 2", "found '-1'"},
        {"wait", "'wait PATH active|inactive|exists|gone [timeout SECONDS]': CONDITION is missing"},
        {"wait Menu", "STATE is missing"},
        {"wait Menu shown", "unknown state 'shown'"},
        {"wait Menu activ", "(did you mean 'active'?)"},
        {"wait Menu active soon", "unexpected argument 'soon'"},
        {"wait Menu active timeout", "SECONDS is missing"},
        {"wait Menu active timeout 0", "the timeout must be a number of seconds above 0"},
        {"wait Menu active timeout 5 more", "unexpected argument 'more'"},
        {"wait trace", "'wait trace KIND PATTERN [timeout SECONDS]': KIND is missing"},
        {"wait trace log", "PATTERN is missing"},
        {"wait trace log timeout 3", "PATTERN is missing"},
        {"wait trace log (unclosed", "PATTERN '(unclosed' is not a regular expression"},
        {"wait trace log \"x\" 4", "unexpected argument '4'"},
        {"frames", "'frames DT...': DT is missing"},
        {"frames 0.016 0", "above 0, found '0'"},
        {"clock 2026-02-30T10:00:00",
         "expected a local date and time, found '2026-02-30T10:00:00'"},
        {"at", "expected a time in seconds after 'at'"},
        {"at soon tap 1 2", "expected a time in seconds (a number, 0 or more), found 'soon'"},
        {"at -1 tap 1 2", "found '-1'"},
        {"at nan tap 1 2", "found 'nan'"},
        {"at 1", "expected a command after the time"},
        {"at 1 tapp 1 2", "unknown command 'tapp' (did you mean 'tap'?)"},
        {"at 1 jump", "unknown command 'jump'"},
        {"at 1 tap 1", "'tap X Y': Y is missing"},
        {"at 1 tap x 2", "'tap X Y': X must be a number, found 'x'"},
        {"at 1 tap 1e39 0",
         "'tap X Y': X is out of range (at most 3.4e38 either way), found '1e39'"},
        {"at 1 tap 0 -1e400", "'tap X Y': Y is out of range (at most 3.4e38 either way)"},
        {"at 1 tap 1 2 3", "'tap X Y': unexpected argument '3'"},
        {"at 1 press 1 2 -1", "FINGER must be a whole number, 0 or more, found '-1'"},
        {"at 1 release one", "FINGER must be a whole number, 0 or more, found 'one'"},
        {"at 1 drag 0 0 1 1", "SECONDS is missing"},
        {"at 1 drag 0 0 1 1 -2", "SECONDS must be 0 or more"},
        {"at 1 click", "'click PATH': PATH is missing"},
        {"at 1 select A", "INDEX is missing"},
        {"at 1 select A 1.5", "INDEX must be a whole number, 0 or more, found '1.5'"},
        {"at 1 key home", "the only key is 'back', found 'home'"},
        {"at 1 quit now", "'quit': unexpected argument 'now'"},
        {"at 1 screenshot", "FILE is missing"},
        {"at 1 call A Animator", "OPERATION is missing"},
        {"at 1 call A T Op 1 2", "unexpected argument '2'"},
        {"at 1 inspect \"open", "unterminated quoted string"},
        {"at 1 type A \"x\" y", "text after the quoted string"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.line);
        // Position 0 makes rfind match only at the very start. The prefix gives file, line and
        // column, and the column is 1 even when the wrong word stands further along.
        EXPECT_EQ(error.rfind("in.txt: 1:1: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(InputScriptTest, EveryBadLineIsReportedWithItsNumber) {
    const std::string text =
        "# a comment line\n"
        "\n"
        "at 0 tap 1 2\n"
        "at 1 tapp 1 2\n"
        "at 2 click A  # fine\n"
        "at 1.5 click B\n"
        "at 3 nope\n";
    ScriptParse p = ParseInputScript(text, "s.txt");
    ASSERT_EQ(p.problems.size(), 3u);
    EXPECT_EQ(p.problems[0].Format().rfind("s.txt: 4:1: unknown command 'tapp'", 0), 0u);
    EXPECT_EQ(p.problems[1].Format(),
              "s.txt: 6:1: time 1.5 is before the previous command's time 2 (times never "
              "decrease)");
    EXPECT_EQ(p.problems[2].Format().rfind("s.txt: 7:1: ", 0), 0u);
    // Only the good lines, 3 and 5, become commands.
    ASSERT_EQ(p.script.commands.size(), 2u);
    EXPECT_EQ(p.script.commands[1].line, 5);
}

TEST(InputScriptTest, AfterAndWaitLines) {
    // For an after line, time holds the delay itself and not a moment of the run.
    ScriptCommand after = ParseOne("after 0.5 click Menu/Start");
    EXPECT_EQ(after.timing, Timing::After);
    EXPECT_DOUBLE_EQ(after.time, 0.5);
    EXPECT_EQ(after.path, "Menu/Start");

    struct Case {
        std::string line;
        WaitCondition::Kind kind;
        std::string describe;
        double timeout;
    };
    using Kind = WaitCondition::Kind;
    // 30 seconds is the limit when none is given. The word timeout sets a limit only when a number
    // follows it outside quotes: the quoted pattern keeps its own 'timeout 9', and a lone timeout
    // is a pattern.
    const std::vector<Case> cases = {
        {"wait Menu/Panel active", Kind::Active, "Menu/Panel active", 30},
        {"wait Menu/Panel inactive timeout 2.5", Kind::Inactive, "Menu/Panel inactive", 2.5},
        {"wait \"Chapter 1/Title\" exists", Kind::Exists, "Chapter 1/Title exists", 30},
        {"wait Popup gone  # closed", Kind::Gone, "Popup gone", 30},
        {"wait trace scene show Chapter-1", Kind::Trace, "trace scene show Chapter-1", 30},
        {"wait trace log ^OnEnd (called|done)$ timeout 4", Kind::Trace,
         "trace log ^OnEnd (called|done)$", 4},
        {"wait trace log \"a  timeout 9\" timeout 1", Kind::Trace, "trace log a  timeout 9", 1},
        {"wait trace log timeout", Kind::Trace, "trace log timeout", 30},
    };
    for (const Case& c : cases) {
        ScriptCommand cmd = ParseOne(c.line);
        EXPECT_EQ(cmd.timing, Timing::Wait) << c.line;
        EXPECT_EQ(cmd.wait.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.wait.Describe(), c.describe) << c.line;
        EXPECT_DOUBLE_EQ(cmd.wait.timeout, c.timeout) << c.line;
        // Checked both ways: a trace wait must have its regex, and the other kinds must have none.
        EXPECT_EQ(c.kind == Kind::Trace, cmd.wait.regex != nullptr) << c.line;
    }

    // An `at` may not come before the earliest moment of the lines above it.
    ScriptParse p = ParseInputScript(
        "at 1 tap 0 0\nafter 2 tap 0 0\nwait A exists\nat 2.5 quit\n"
        "at 3 quit\nafter 1 drag 0 0 1 1 0.5\n",
        "s");
    // The second line can run no earlier than 1 + 2 = 3. A wait may end at once and adds nothing,
    // so 2.5 is too early while 3 is accepted.
    ASSERT_EQ(p.problems.size(), 1u);
    EXPECT_EQ(p.problems[0].Format(),
              "s: 4:1: time 2.5 is before the previous command's time 3 (times never decrease)");
    EXPECT_TRUE(p.script.HasWaits());
    // The last good moment is 3; the drag starts 1 later and lasts 0.5, so the end is 4.5. The
    // wait counts as taking no time.
    EXPECT_DOUBLE_EQ(p.script.EndTime(), 4.5);
}

TEST(InputScriptTest, FramesAndClockLines) {
    ScriptParse p = ParseInputScript(
        "clock 2026-03-12T23:40:00\nframes 0.016667 0.017\nat 0 tap 1 1\nframes 0.25\n", "s");
    ASSERT_TRUE(p.problems.empty()) << p.problems[0].Format();
    // Values from separate frames lines join into one list in script order. Neither frames nor
    // clock adds a command, so the tap is the only one counted below.
    EXPECT_EQ(p.script.frames, (std::vector<double>{0.016667, 0.017, 0.25}));
    ASSERT_TRUE(p.script.clock);
    EXPECT_EQ(p.script.clock->ToString(), "2026-03-12T23:40:00");
    EXPECT_EQ(p.script.commands.size(), 1u);
    // A second clock line is a problem even when it repeats the same moment.
    EXPECT_EQ(ParseInputScript("clock 2026-03-12T23:40:00\nclock 2026-03-12T23:40:00\n", "s")
                  .problems.size(),
              1u);
}

TEST(InputScriptTest, EndTimeCountsTheDrag) {
    ScriptParse p = ParseInputScript("at 1 tap 0 0\nat 2 drag 0 0 5 5 1.5\nat 3 quit\n", "s");
    ASSERT_TRUE(p.problems.empty());
    // The drag ends at 2 + 1.5 = 3.5, after the quit at 3, so the end is not simply the last
    // command's time.
    EXPECT_DOUBLE_EQ(p.script.EndTime(), 3.5);
    EXPECT_DOUBLE_EQ(ParseInputScript("# nothing\n", "s").script.EndTime(), 0);
}

// A file that cannot be read comes back as a problem naming it, in the same list as bad lines, so
// callers have one kind of failure to handle.
TEST(InputScriptTest, MissingFileIsAProblem) {
    ScriptParse p = ReadInputScript("/nonexistent/input.txt");
    ASSERT_EQ(p.problems.size(), 1u);
    EXPECT_EQ(p.problems[0].file, "/nonexistent/input.txt");
}

// A component with overloads, to check `call` lines against the registry.
struct Lamp : Platform::Component {
    // The bodies are empty because these tests only parse calls and never run them; the signatures
    // are what counts.
    void Toggle() {}
    void SetLevel(int) {}
    void SetLevel(float) {}
    void Name(std::string) {}
    void Follow(Platform::Ref<Platform::GameObject>) {}
};

class InputScriptCallTest : public ::testing::Test {
  protected:
    InputScriptCallTest() {
        // SetLevel is registered twice under one name. The explicit type on Op picks which of the
        // two member functions is meant, which the name alone leaves open.
        registry.Component<Lamp>("Test.Lamp")
            .Op("Toggle", &Lamp::Toggle)
            .Op<int>("SetLevel", &Lamp::SetLevel)
            .Op<float>("SetLevel", &Lamp::SetLevel)
            .Op<std::string>("Name", &Lamp::Name)
            .Op<Platform::Ref<Platform::GameObject>>("Follow", &Lamp::Follow);
    }
    Platform::TypeRegistry registry;
};

TEST_F(InputScriptCallTest, LinesAreCheckedAgainstTheRegistry) {
    ParseOne("at 0 call L Test.Lamp Toggle", &registry);
    ParseOne("at 0 call L Test.Lamp SetLevel 2", &registry);
    // An unquoted word is accepted both for a string, as here, and for an object path, as in the
    // next line; the operation's parameter decides.
    ParseOne("at 0 call L Test.Lamp Name Bob", &registry);
    ParseOne("at 0 call L Test.Lamp Follow Canvas/Target", &registry);
    EXPECT_NE(ErrorOf("at 0 call L Test.Lmp Toggle", &registry)
                  .find("unknown component type 'Test.Lmp' (did you mean 'Test.Lamp'?)"),
              std::string::npos);
    EXPECT_NE(ErrorOf("at 0 call L Test.Lamp Toggel", &registry)
                  .find("Test.Lamp has no operation 'Toggel' (did you mean 'Toggle'?)"),
              std::string::npos);
    // The message lists the types of both overloads, so neither is singled out.
    EXPECT_NE(ErrorOf("at 0 call L Test.Lamp SetLevel true", &registry)
                  .find("Test.Lamp.SetLevel takes int or float, not a bool"),
              std::string::npos);
    EXPECT_NE(ErrorOf("at 0 call L Test.Lamp Toggle 1", &registry).find("takes no argument"),
              std::string::npos);
}

// Parses a real line first, so the overload is chosen from the argument form the parser produces
// and not from one built by hand.
TEST_F(InputScriptCallTest, OverloadFollowsTheArgumentForm) {
    const Platform::TypeInfo& lamp = *registry.Find("Test.Lamp");
    auto choose = [&](const char* op, const std::string& arg) {
        const ScriptCommand cmd = ParseOne("at 0 call L Test.Lamp " + std::string(op) + " " + arg);
        const Platform::OperationInfo* info = ChooseOverload(lamp, op, cmd.argument);
        // No match gives None, which differs from every kind expected below, so it shows up as a
        // failed check and not as a null read.
        return info ? info->arg : Platform::ArgKind::None;
    };
    // A whole number would suit the float overload too, but the int one is chosen; 2.5 goes to
    // float.
    EXPECT_EQ(choose("SetLevel", "2"), Platform::ArgKind::Int);
    EXPECT_EQ(choose("SetLevel", "2.5"), Platform::ArgKind::Float);
    EXPECT_EQ(choose("Name", "Bob"), Platform::ArgKind::String);
    EXPECT_EQ(choose("Name", "\"Bob Smith\""), Platform::ArgKind::String);
    EXPECT_EQ(choose("Follow", "Canvas/Target"), Platform::ArgKind::Object);
}

}  // namespace
