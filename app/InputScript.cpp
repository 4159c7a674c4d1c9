/*
 * Turns the text of an input script into a list of commands, or into problems that name the line
 * they came from. ReadInputScript loads the file and hands its bytes to ParseInputScript, which
 * cuts the text into lines, drops comments and gives every line with content to a fresh
 * LineParser. That parser pulls words from its LineReader and fills a command or the script's own
 * settings. A bad line adds a problem and parsing goes on with the next, so one run can report
 * several mistakes. The earliest possible moment is carried from line to line, which is how times
 * that go backwards are caught.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

#include "platform/core/Decimal.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"

namespace App {

using Platform::ArgKind;
using Platform::OperationInfo;
using Platform::Problem;
using Platform::TypeInfo;

namespace {

// 16 * 1,048,576 = 16,777,216 bytes; a file of exactly this size is still read. ReadInputScript
// spells the figure out in its message and Handoff.cpp scans files up to the same size, so the
// three change together.
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

// `usage` is quoted at the front of argument errors, as in "'tap X Y': Y is missing".
struct CommandSpec {
    const char* name;
    CommandKind kind;
    const char* usage;
};

// Drives the lookup of commands, the spelling suggestions and CommandName. Wait has no row because
// it begins a line itself and takes no time before it. A new row also needs its case in
// ParseArguments.
constexpr CommandSpec kCommands[] = {
    {"tap", CommandKind::Tap, "tap X Y"},
    {"press", CommandKind::Press, "press X Y [FINGER]"},
    {"move", CommandKind::Move, "move X Y [FINGER]"},
    {"release", CommandKind::Release, "release [FINGER]"},
    {"drag", CommandKind::Drag, "drag X1 Y1 X2 Y2 SECONDS"},
    {"click", CommandKind::Click, "click PATH"},
    {"type", CommandKind::Type, "type PATH TEXT..."},
    {"select", CommandKind::Select, "select PATH INDEX"},
    {"key", CommandKind::Key, "key back"},
    {"tilt", CommandKind::Tilt, "tilt X Y"},
    {"call", CommandKind::Call, "call PATH TYPE OPERATION [ARG]"},
    {"inspect", CommandKind::Inspect, "inspect PATH"},
    {"screenshot", CommandKind::Screenshot, "screenshot FILE"},
    {"quit", CommandKind::Quit, "quit"},
};

// The match is exact and case-sensitive; null means unknown. The result points into the static
// table, so LineParser can keep it.
const CommandSpec* FindCommand(std::string_view name) {
    for (const CommandSpec& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// A kind without a row gets the first one, so Wait has to be handled before calling this, as
// CommandName does.
const CommandSpec& SpecOf(CommandKind kind) {
    for (const CommandSpec& c : kCommands)
        if (c.kind == kind) return c;
    return kCommands[0];
}

// Counting '\r' as blank lets lines that end in CRLF parse like the others, since the text is
// split at '\n' alone.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Where the comment of a line begins: a '#' outside quotes that starts a word, unless a
// digit follows it mid-line ("#2" is a sibling index in a path).
size_t CommentStart(std::string_view line) {
    // `first` holds until a non-blank character has been passed: "#2 taps" at the head of a line
    // is a comment, while the "#2" in "click Row #2" stays part of the command.
    bool quoted = false, wordStart = true, first = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Skips the escaped character, so the \" in "a \" # b" does not end the string and the
            // '#' stays text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            // `wordStart` keeps the false that the opening quote left, so a '#' right behind the
            // closing quote starts no comment until a blank comes between.
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '#' && wordStart) {
            const bool digitFollows =
                i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9';
            if (first || !digitFollows) return i;
        }
        wordStart = IsBlank(c);
        if (!IsBlank(c)) first = false;
    }
    return line.size();
}

// `quoted` keeps "5" or "true" in quotes apart from the bare number or keyword. An empty text in a
// word that was read successfully can come only from "".
struct Token {
    std::string text;
    bool quoted = false;
};

// Reads the words of one line (comment already cut): bare words split at blanks, or
// double-quoted strings with \" \\ \n \t escapes.
class LineReader {
  public:
    // Holds a view, not a copy: the line's text must outlive the reader.
    explicit LineReader(std::string_view content) : content_(content) {}

    // False at the end of the line, or on a malformed quoted string (error set).
    bool Next(Token& token, std::string& error) {
        SkipBlanks();
        token = Token{};
        if (pos_ >= content_.size()) return false;
        // A quote has meaning only as the first character of a word; a"b is read as a bare word
        // with the quote in it.
        if (content_[pos_] != '"') {
            const size_t begin = pos_;
            while (pos_ < content_.size() && !IsBlank(content_[pos_])) ++pos_;
            token.text.assign(content_.substr(begin, pos_ - begin));
            return true;
        }
        token.quoted = true;
        ++pos_;
        while (pos_ < content_.size()) {
            const char c = content_[pos_++];
            if (c == '"') {
                // Refuses "a"b rather than splitting it silently into two words.
                if (pos_ < content_.size() && !IsBlank(content_[pos_])) {
                    error = "expected a blank after the closing quote";
                    return false;
                }
                return true;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            // A backslash as the last character has nothing to escape and falls through to the
            // unterminated string error.
            if (pos_ >= content_.size()) break;
            switch (const char e = content_[pos_++]) {
                case 'n':
                    token.text += '\n';
                    break;
                case 't':
                    token.text += '\t';
                    break;
                case '"':
                case '\\':
                    token.text += e;
                    break;
                default:
                    error = std::string("unknown escape '\\") + e + "' in a quoted string";
                    return false;
            }
        }
        error = "unterminated quoted string";
        return false;
    }

    // What is left of the line, blanks trimmed at both ends.
    std::string_view Rest() {
        // Moves past blanks but consumes nothing else, so a Next after this still reads the same
        // text. ParseArguments and ParseWait rely on that to look for an opening quote before
        // choosing how to read on.
        SkipBlanks();
        std::string_view rest = content_.substr(std::min(pos_, content_.size()));
        while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
        return rest;
    }

  private:
    void SkipBlanks() {
        while (pos_ < content_.size() && IsBlank(content_[pos_])) ++pos_;
    }
    std::string_view content_;
    size_t pos_ = 0;
};

// What a word read as a number turned out to be.
enum class NumberRead { Ok, NotANumber, OutOfRange };

// `out` is written only when the result is Ok, so callers keep their default on failure.
NumberRead ReadDouble(std::string_view s, double& out) {
    if (s.empty()) return NumberRead::NotANumber;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    if (!Platform::ParseDecimal(s, v)) {
        // A number too large or too small to hold is out of range, not "not a number".
        const bool numeric = s.find_first_not_of("-0123456789.eE") == std::string_view::npos &&
                             s.find_first_of("0123456789") != std::string_view::npos;
        // When the parse fails, "1e999" consists of number characters with digits among them and
        // counts as out of range; "12px" and "-" count as not a number.
        return numeric ? NumberRead::OutOfRange : NumberRead::NotANumber;
    }
    // Keeps infinities and NaN out, so later checks such as `cmd.time < 0` need not allow for a
    // NaN, which would pass them.
    if (!std::isfinite(v)) return NumberRead::NotANumber;
    out = v;
    return NumberRead::Ok;
}

bool ParseDouble(std::string_view s, double& out) {
    return ReadDouble(s, out) == NumberRead::Ok;
}

// from_chars takes no leading '+', hence the removal. Text left over ("2.5", "3x") and overflow
// ("3000000000") both fail and leave `out` untouched.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

std::string Quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// The phrases complete the sentence "takes ..., not ..." in ParseCall.
const char* FormName(CallArgument::Form form) {
    switch (form) {
        case CallArgument::Form::None:
            return "no argument";
        case CallArgument::Form::Int:
            return "an int";
        case CallArgument::Form::Float:
            return "a float";
        case CallArgument::Form::Bool:
            return "a bool";
        case CallArgument::Form::String:
            return "a quoted string";
        case CallArgument::Form::Word:
            return "a word";
    }
    return "?";
}

// The order of the tests decides the form: quotes win, then true/false, then int, then float, and
// the rest is a word. 7 becomes an Int that also carries 7.0 as its float. 3000000000 does not fit
// an int and becomes a Float. 1e39 is beyond a float and ends as a Word.
CallArgument ArgumentOf(const Token& token) {
    CallArgument a;
    a.text = token.text;
    if (token.quoted) {
        a.form = CallArgument::Form::String;
    } else if (token.text == "true" || token.text == "false") {
        a.form = CallArgument::Form::Bool;
        a.boolValue = token.text == "true";
    } else if (ParseInt(token.text, a.intValue)) {
        a.form = CallArgument::Form::Int;
        a.floatValue = static_cast<float>(a.intValue);
    } else if (double d; ParseDouble(token.text, d) && std::fabs(d) <= 3.4e38) {
        a.form = CallArgument::Form::Float;
        a.floatValue = static_cast<float>(d);
        // Gives 2.0 the int value 2 as well, which ChooseOverload uses to reach an int operation.
        // The bound keeps the cast within int, where a larger double would be undefined behaviour.
        if (d == std::floor(d) && std::fabs(d) <= 2147483647.0) a.intValue = static_cast<int>(d);
    } else {
        a.form = CallArgument::Form::Word;
    }
    return a;
}

// Parses one line's command; false with `error` set when the line is bad.
class LineParser {
  public:
    // One parser serves one line, since the failure state is not reset. `registry` may be null;
    // `call` lines then keep their type and operation names unchecked.
    LineParser(std::string_view content, const Platform::TypeRegistry* registry)
        : reader_(content), registry_(registry) {}

    // Parses one line. `frames` and `clock` lines fill `script` and leave `isCommand` false;
    // every other good line fills `cmd`.
    bool Parse(ScriptCommand& cmd, InputScript& script, bool& isCommand, std::string& error) {
        isCommand = false;
        Token t;
        // A quoted "at" is no keyword. Blank lines are dropped by ParseInputScript, so an empty
        // word here was written as "" and is reported as an empty command.
        if (!Read(t) || t.quoted || !IsLineStart(t.text)) {
            const std::string found = failed_ ? std::string() : t.text;
            if (failed_) return Fail(error, error_);
            return Fail(error,
                        "expected 'at T COMMAND ...', 'after SECONDS COMMAND ...' or "
                        "'wait CONDITION', found " +
                            (found.empty() ? std::string("an empty command") : Quote(found)));
        }
        if (t.text == "frames") return ParseFrames(script, error);
        if (t.text == "clock") return ParseClock(script, error);
        isCommand = true;
        if (t.text == "wait") {
            cmd.timing = Timing::Wait;
            cmd.kind = CommandKind::Wait;
            if (!ParseWait(cmd.wait)) return Fail(error, error_);
            return true;
        }
        const bool after = t.text == "after";
        cmd.timing = after ? Timing::After : Timing::At;
        const std::string word = t.text;
        if (!Read(t))
            return Fail(error,
                        failed_ ? error_ : "expected a time in seconds after '" + word + "'");
        // ParseDouble may already have stored a negative time when this refuses the line;
        // `timeRead_` is still false then, so ParseInputScript ignores the value.
        if (t.quoted || !ParseDouble(t.text, cmd.time) || cmd.time < 0)
            return Fail(error,
                        "expected a time in seconds (a number, 0 or more), found " + Quote(t.text));
        timeRead_ = true;
        if (!Read(t)) return Fail(error, "expected a command after the time");
        // A quoted command name is treated as unknown, even when its text matches a row.
        const CommandSpec* spec = t.quoted ? nullptr : FindCommand(t.text);
        if (!spec) {
            std::vector<std::string> names;
            for (const CommandSpec& c : kCommands) names.emplace_back(c.name);
            std::string message = "unknown command " + Quote(t.text);
            const std::string near = Platform::NearestName(t.text, names);
            if (!near.empty()) message += " (did you mean " + Quote(near) + "?)";
            return Fail(error, message);
        }
        // Has to be set before ParseArguments, whose error messages read `spec_->usage`.
        spec_ = spec;
        cmd.kind = spec->kind;
        if (!ParseArguments(cmd)) return Fail(error, error_);
        // Type is left out because bare text is taken through Rest, which leaves it unread;
        // reading on would report that text as an extra argument.
        if (!failed_ && cmd.kind != CommandKind::Type && Read(t))
            return Fail(error,
                        "'" + std::string(spec->usage) + "': unexpected argument " + Quote(t.text));
        // The Read just above returns false both at the end of the line and on bad quoting; this
        // tells the two apart.
        if (failed_) return Fail(error, error_);
        return true;
    }

    // Whether the line got as far as a valid time (times of bad lines still order the script).
    bool TimeRead() const { return timeRead_; }

  private:
    // Hands the message to the caller of Parse, while SetError keeps it in the parser. Both return
    // false so that they can end a return statement.
    bool Fail(std::string& error, std::string message) {
        error = std::move(message);
        return false;
    }
    // A failure of the reader (bad quoting) ends the line.
    bool Read(Token& t) {
        // Once something has failed, no further words are read from the line.
        if (failed_) return false;
        std::string why;
        if (reader_.Next(t, why)) return true;
        // The end of the line leaves `failed_` clear. Callers therefore test it after a false Read
        // to choose between the reader's own error and "is missing".
        if (!why.empty()) SetError(why);
        return false;
    }
    bool SetError(std::string message) {
        // The first message wins, so a later, vaguer failure cannot hide the cause.
        if (!failed_) error_ = std::move(message);
        failed_ = true;
        return false;
    }
    // Needs `spec_` set, as do Number, Integer, Word and Seconds.
    bool Missing(const char* what) {
        return SetError("'" + std::string(spec_->usage) + "': " + what + " is missing");
    }
    bool Number(const char* what, float& out) {
        Token t;
        if (!Read(t)) return failed_ ? false : Missing(what);
        double d = 0;
        const NumberRead read = t.quoted ? NumberRead::NotANumber : ReadDouble(t.text, d);
        if (read == NumberRead::NotANumber)
            return SetError("'" + std::string(spec_->usage) + "': " + what +
                            " must be a number, found " + Quote(t.text));
        // Covers numbers ReadDouble could not hold and finite doubles too big for the float
        // target, such as 1e300.
        if (read == NumberRead::OutOfRange || std::fabs(d) > 3.4e38)
            return SetError("'" + std::string(spec_->usage) + "': " + what +
                            " is out of range (at most 3.4e38 either way), found " + Quote(t.text));
        out = static_cast<float>(d);
        return true;
    }
    // When an optional word is absent, `out` keeps the command's default and the call succeeds.
    bool Integer(const char* what, int& out, bool optional, int minimum) {
        Token t;
        if (!Read(t)) return failed_ ? false : (optional ? true : Missing(what));
        if (t.quoted || !ParseInt(t.text, out) || out < minimum)
            return SetError("'" + std::string(spec_->usage) + "': " + what + " must be " +
                            (minimum == 0 ? "a whole number, 0 or more" : "a whole number") +
                            ", found " + Quote(t.text));
        return true;
    }
    // Accepts quoted words too, so a path may contain blanks; "" is refused.
    bool Word(const char* what, std::string& out) {
        Token t;
        if (!Read(t)) return failed_ ? false : Missing(what);
        if (t.text.empty())
            return SetError("'" + std::string(spec_->usage) + "': " + what + " is empty");
        out = std::move(t.text);
        return true;
    }

    // The && chains read the arguments in the order of the usage text and stop at the first
    // failure. Words left over are not noticed here but by Parse, except for Type, which deals
    // with its own.
    bool ParseArguments(ScriptCommand& cmd) {
        switch (cmd.kind) {
            case CommandKind::Tap:
            case CommandKind::Tilt:
                return Number("X", cmd.from.x) && Number("Y", cmd.from.y);
            case CommandKind::Press:
            case CommandKind::Move:
                return Number("X", cmd.from.x) && Number("Y", cmd.from.y) &&
                       Integer("FINGER", cmd.finger, true, 0);
            case CommandKind::Release:
                return Integer("FINGER", cmd.finger, true, 0);
            case CommandKind::Drag: {
                float seconds = 0;
                if (!(Number("X1", cmd.from.x) && Number("Y1", cmd.from.y) &&
                      Number("X2", cmd.to.x) && Number("Y2", cmd.to.y) &&
                      Number("SECONDS", seconds)))
                    return false;
                // Number accepts either sign, so the lower bound is checked here; a drag of 0
                // seconds is allowed.
                if (seconds < 0)
                    return SetError("'" + std::string(spec_->usage) +
                                    "': SECONDS must be 0 or more");
                cmd.seconds = seconds;
                return true;
            }
            case CommandKind::Click:
            case CommandKind::Inspect:
                return Word("PATH", cmd.path);
            case CommandKind::Type: {
                if (!Word("PATH", cmd.path)) return false;
                std::string_view rest = reader_.Rest();
                // A single quoted string keeps blanks and '#'; anything else is taken as is.
                if (!rest.empty() && rest.front() == '"') {
                    Token t;
                    if (!Read(t)) return false;
                    cmd.text = std::move(t.text);
                    // Only the end of the line may follow the closing quote. With a false Read,
                    // the return below still catches bad quoting.
                    if (Read(t))
                        return SetError("'type PATH TEXT...': text after the quoted string: " +
                                        Quote(t.text));
                    return !failed_;
                }
                // Bare text keeps its inner blanks and its backslashes: a\nb stays four
                // characters. With nothing after PATH the text is empty, which is accepted.
                cmd.text.assign(rest);
                return true;
            }
            case CommandKind::Select:
                return Word("PATH", cmd.path) && Integer("INDEX", cmd.index, false, 0);
            // The word is checked but not stored, because with a single key the kind says it all.
            case CommandKind::Key: {
                std::string key;
                if (!Word("KEY", key)) return false;
                if (key != "back")
                    return SetError("'key back': the only key is 'back', found " + Quote(key));
                return true;
            }
            case CommandKind::Call:
                return ParseCall(cmd);
            case CommandKind::Screenshot:
                return Word("FILE", cmd.text);
            // Wait cannot come from FindCommand and is listed to complete the switch.
            case CommandKind::Quit:
            case CommandKind::Wait:
                return true;
        }
        return true;
    }

    // Keep in step with Parse, which takes a word from this list that it does not test for as
    // `at`.
    static bool IsLineStart(std::string_view word) {
        return word == "at" || word == "after" || word == "wait" || word == "frames" ||
               word == "clock";
    }

    // `wait PATH STATE [timeout SECONDS]` or `wait trace KIND PATTERN [timeout SECONDS]`.
    bool ParseWait(WaitCondition& w) {
        // These two specs exist for their usage text and are not in kCommands. They are static
        // because `spec_` keeps pointing at them after this returns.
        static constexpr CommandSpec kPathWait{
            "wait", CommandKind::Wait, "wait PATH active|inactive|exists|gone [timeout SECONDS]"};
        static constexpr CommandSpec kTraceWait{"wait", CommandKind::Wait,
                                                "wait trace KIND PATTERN [timeout SECONDS]"};
        // Assumes the path form until the first word proves to be `trace`, so that errors quote
        // the form being written.
        spec_ = &kPathWait;
        Token first;
        if (!Read(first)) return failed_ ? false : Missing("CONDITION");
        // A quoted "trace" is taken as a path, which leaves a way to name an object so.
        if (!first.quoted && first.text == "trace") {
            spec_ = &kTraceWait;
            w.kind = WaitCondition::Kind::Trace;
            if (!Word("KIND", w.traceKind)) return false;
            const std::string_view rest = reader_.Rest();
            // The pattern: one quoted string, or the rest of the line as written, less a
            // trailing `timeout SECONDS`.
            if (!rest.empty() && rest.front() == '"') {
                Token t;
                if (!Read(t)) return failed_ ? false : Missing("PATTERN");
                w.pattern = std::move(t.text);
                if (!Timeout(w)) return false;
            } else {
                std::string_view pattern = rest;
                // Works from the end of the line. For "Intro done timeout 5" the last blank splits
                // off "5", the word before it is "timeout", and the pattern becomes "Intro done".
                // Without that word the whole rest is the pattern.
                const size_t lastBlank = LastBlank(pattern);
                if (lastBlank != std::string_view::npos) {
                    // Trimming matters when several blanks stand before the number: a blank left
                    // at the end of `head` would make `word` empty and hide the timeout.
                    std::string_view head = Trimmed(pattern.substr(0, lastBlank));
                    const size_t wordBlank = LastBlank(head);
                    const std::string_view word =
                        wordBlank == std::string_view::npos ? head : head.substr(wordBlank + 1);
                    if (word == "timeout") {
                        // A bare pattern whose second last word is "timeout" has to end in a valid
                        // number; to match such text literally, the pattern must be quoted.
                        if (!Seconds(pattern.substr(lastBlank + 1), w.timeout)) return false;
                        pattern = wordBlank == std::string_view::npos
                                      ? std::string_view()
                                      : Trimmed(head.substr(0, wordBlank));
                    }
                }
                w.pattern.assign(pattern);
            }
            // Reached with "" and also with "timeout 5" alone, where the timeout takes up
            // everything.
            if (w.pattern.empty()) return Missing("PATTERN");
            try {
                // Compiled while parsing, so a bad pattern is reported with its line instead of
                // surfacing during a run. Copies of the command share the one compiled object.
                w.regex = std::make_shared<const std::regex>(w.pattern, std::regex::ECMAScript);
            } catch (const std::regex_error& e) {
                return SetError("'" + std::string(spec_->usage) + "': PATTERN " + Quote(w.pattern) +
                                " is not a regular expression (" + e.what() + ")");
            }
            return true;
        }
        if (first.text.empty())
            return SetError("'" + std::string(spec_->usage) + "': PATH is empty");
        w.path = std::move(first.text);
        std::string state;
        if (!Word("STATE", state)) return false;
        // Used for the spelling suggestion only; the comparisons below decide, so both need the
        // same names.
        static const std::vector<std::string> kStates = {"active", "inactive", "exists", "gone"};
        if (state == "active")
            w.kind = WaitCondition::Kind::Active;
        else if (state == "inactive")
            w.kind = WaitCondition::Kind::Inactive;
        else if (state == "exists")
            w.kind = WaitCondition::Kind::Exists;
        else if (state == "gone")
            w.kind = WaitCondition::Kind::Gone;
        else {
            std::string message =
                "'" + std::string(spec_->usage) + "': unknown state " + Quote(state);
            const std::string near = Platform::NearestName(state, kStates);
            if (!near.empty()) message += " (did you mean " + Quote(near) + "?)";
            return SetError(message);
        }
        return Timeout(w);
    }

    // An optional `timeout SECONDS` ending the line.
    bool Timeout(WaitCondition& w) {
        Token t;
        // With no word left, `w.timeout` keeps its default, and success depends on whether the
        // reader failed.
        if (!Read(t)) return !failed_;
        if (t.quoted || t.text != "timeout")
            return SetError("'" + std::string(spec_->usage) + "': unexpected argument " +
                            Quote(t.text));
        if (!Read(t)) return failed_ ? false : Missing("SECONDS");
        if (!Seconds(t.text, w.timeout)) return false;
        if (Read(t))
            return SetError("'" + std::string(spec_->usage) + "': unexpected argument " +
                            Quote(t.text));
        return !failed_;
    }

    // Zero is refused along with negative numbers. ParseWait also passes in a slice of the line
    // that was not read as a token.
    bool Seconds(std::string_view text, double& out) {
        if (!ParseDouble(text, out) || out <= 0)
            return SetError("'" + std::string(spec_->usage) +
                            "': the timeout must be a number of seconds above 0, found " +
                            Quote(text));
        return true;
    }

    // `i` runs one ahead of the index it tests, so the unsigned counter stops at 0 without
    // wrapping and a blank at index 0 is still found.
    static size_t LastBlank(std::string_view s) {
        for (size_t i = s.size(); i > 0; --i)
            if (IsBlank(s[i - 1])) return i - 1;
        return std::string_view::npos;
    }
    static std::string_view Trimmed(std::string_view s) {
        while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
        return s;
    }

    // `frames DT...`: delta times of the next frames, each above 0.
    bool ParseFrames(InputScript& script, std::string& error) {
        Token t;
        size_t count = 0;
        while (Read(t)) {
            double dt = 0;
            if (t.quoted || !ParseDouble(t.text, dt) || dt <= 0)
                return Fail(error,
                            "'frames DT...': a frame's delta time must be a number of "
                            "seconds above 0, found " +
                                Quote(t.text));
            // Appends, so several `frames` lines add up in file order: "frames 0.1 0.2" followed
            // by "frames 0.3" gives three frames.
            script.frames.push_back(dt);
            ++count;
        }
        // The loop also ends on bad quoting, which has to be reported ahead of a missing DT.
        if (failed_) return Fail(error, error_);
        if (count == 0) return Fail(error, "'frames DT...': DT is missing");
        return true;
    }

    // `clock YYYY-MM-DDTHH:MM:SS`: the local date and time at time 0.
    bool ParseClock(InputScript& script, std::string& error) {
        Token t, extra;
        if (!Read(t))
            return Fail(error,
                        failed_ ? error_ : "'clock YYYY-MM-DDTHH:MM:SS': the date is missing");
        const std::optional<Platform::LocalDateTime> clock = Platform::ParseDateTime(t.text);
        if (!clock)
            return Fail(error,
                        "'clock YYYY-MM-DDTHH:MM:SS': expected a local date and time, found " +
                            Quote(t.text));
        if (Read(extra))
            return Fail(error,
                        "'clock YYYY-MM-DDTHH:MM:SS': unexpected argument " + Quote(extra.text));
        if (failed_) return Fail(error, error_);
        // Comes after the checks of the line itself, so a malformed second `clock` is reported for
        // its form. The first clock stays in force.
        if (script.clock) return Fail(error, "a second 'clock' line (the script has one already)");
        script.clock = clock;
        return true;
    }

    bool ParseCall(ScriptCommand& cmd) {
        if (!(Word("PATH", cmd.path) && Word("TYPE", cmd.typeName) &&
              Word("OPERATION", cmd.operation)))
            return false;
        Token t;
        // The argument is optional; without one `cmd.argument` stays as it was constructed.
        if (Read(t)) cmd.argument = ArgumentOf(t);
        if (failed_) return false;
        // Without a registry the line is accepted on its shape alone.
        if (!registry_) return true;
        const TypeInfo* type = registry_->Find(cmd.typeName);
        // A component type, or GameObject for the object itself.
        if (!type || (type->category != Platform::TypeCategory::Component &&
                      type->category != Platform::TypeCategory::Object)) {
            std::string message = "'call': unknown component type " + Quote(cmd.typeName);
            std::vector<std::string> names = registry_->Names(Platform::TypeCategory::Component);
            // Added by hand because the list asked for holds component types, while the check
            // above also admits the Object category.
            names.push_back("GameObject");
            const std::string near = Platform::NearestName(cmd.typeName, names);
            if (!near.empty()) message += " (did you mean " + Quote(near) + "?)";
            return SetError(message);
        }
        // Looks the name up regardless of argument first, so that an unknown operation and a wrong
        // argument get different messages.
        if (!type->FindOperation(cmd.operation)) {
            std::vector<std::string> names;
            for (const OperationInfo& op : type->operations) names.push_back(op.name);
            std::string message =
                "'call': " + cmd.typeName + " has no operation " + Quote(cmd.operation);
            const std::string near = Platform::NearestName(cmd.operation, names);
            if (!near.empty()) message += " (did you mean " + Quote(near) + "?)";
            return SetError(message);
        }
        // The overload found is not stored; this only proves that one exists. On failure the
        // message joins the argument kinds of all operations of that name with "or".
        if (!ChooseOverload(*type, cmd.operation, cmd.argument)) {
            std::string takes;
            for (const OperationInfo& op : type->operations)
                if (op.name == cmd.operation)
                    takes += (takes.empty() ? "" : " or ") + std::string(ArgKindName(op.arg));
            return SetError("'call': " + cmd.typeName + "." + cmd.operation + " takes " + takes +
                            ", not " + FormName(cmd.argument.form));
        }
        return true;
    }

    LineReader reader_;
    const Platform::TypeRegistry* registry_;
    // Stays null on `frames` and `clock` lines, whose parsers report through Fail and do not use
    // the usage text.
    const CommandSpec* spec_ = nullptr;
    bool failed_ = false;
    bool timeRead_ = false;
    std::string error_;
};

Problem LineProblem(const std::string& file, int line, std::string message) {
    Problem p;
    p.file = file;
    p.location = std::to_string(line) + ":1";
    p.message = std::move(message);
    return p;
}

}  // namespace

const char* CommandName(CommandKind kind) {
    return kind == CommandKind::Wait ? "wait" : SpecOf(kind).name;
}

// The timeout is left out, and a trace pattern appears without quotes.
std::string WaitCondition::Describe() const {
    switch (kind) {
        case Kind::Active:
            return path + " active";
        case Kind::Inactive:
            return path + " inactive";
        case Kind::Exists:
            return path + " exists";
        case Kind::Gone:
            return path + " gone";
        case Kind::Trace:
            return "trace " + traceKind + " " + pattern;
    }
    return path;
}

// For "at 1", "after 2", "wait" and "after 0.5" with a 3 second drag, the moments are 1, 3, 3 and
// 3.5, and the end is 6.5. Time spent in waits is not counted, so with waits this is a lower
// bound.
double InputScript::EndTime() const {
    // A line's earliest moment: its time (at), the previous line's plus its seconds
    // (after), the previous line's (wait).
    double moment = 0, end = 0;
    for (const ScriptCommand& c : commands) {
        if (c.timing == Timing::At)
            moment = std::max(moment, c.time);
        else if (c.timing == Timing::After)
            moment += c.time;
        // A drag extends the end but not `moment`, so a following `after` counts from the drag's
        // start. The maximum matters when a long drag outlasts later commands: a 5 second drag at
        // 0 and a tap at 1 end at 5.
        end = std::max(end, moment + (c.kind == CommandKind::Drag ? c.seconds : 0.0));
    }
    return end;
}

bool InputScript::HasWaits() const {
    for (const ScriptCommand& c : commands)
        if (c.timing == Timing::Wait) return true;
    return false;
}

// Returns null when no overload fits. ParseCall uses that to reject the line, so what is accepted
// here is what a script may call.
const OperationInfo* ChooseOverload(const TypeInfo& type, std::string_view operation,
                                    const CallArgument& argument) {
    using Form = CallArgument::Form;
    auto find = [&](ArgKind kind) { return type.FindOperation(operation, kind); };
    switch (argument.form) {
        case Form::None:
            return find(ArgKind::None);
        case Form::Bool:
            return find(ArgKind::Bool);
        case Form::Int:
            // An int operation is preferred; failing that, a float one can use the float value
            // ArgumentOf stored beside the int.
            if (auto* op = find(ArgKind::Int)) return op;
            return find(ArgKind::Float);
        case Form::Float:
            // A whole number written as 2.0 may still call an int operation.
            if (auto* op = find(ArgKind::Float)) return op;
            // 2.0 carries the int 2 and compares equal, so an int operation may take it; 2.5
            // equals no int and gives null.
            return static_cast<float>(argument.intValue) == argument.floatValue ? find(ArgKind::Int)
                                                                                : nullptr;
        case Form::String:
            return find(ArgKind::String);
        case Form::Word:
            // A bare word may be plain text or the name of something, and text is tried first. A
            // quoted string gets no such fallback to object or component operations.
            if (auto* op = find(ArgKind::String)) return op;
            if (auto* op = find(ArgKind::Object)) return op;
            return find(ArgKind::Component);
    }
    return nullptr;
}

ScriptParse ParseInputScript(std::string_view text, const std::string& fileName,
                             const Platform::TypeRegistry* registry) {
    ScriptParse result;
    result.script.file = fileName;
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first word and make that
    // line unrecognizable.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    double earliest = 0;  // the earliest moment of the previous line
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // May step beyond the end of the text after a last line without '\n'; the loop condition
        // then stops.
        start = end + 1;
        // Counted before blank and comment lines are skipped, so reported numbers match the file.
        ++lineNumber;
        line = line.substr(0, CommentStart(line));
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        if (first == line.size()) continue;

        ScriptCommand cmd;
        cmd.line = lineNumber;
        std::string error;
        bool isCommand = false;
        LineParser parser(line, registry);
        if (!parser.Parse(cmd, result.script, isCommand, error)) {
            result.problems.push_back(LineProblem(fileName, lineNumber, std::move(error)));
            // Times of bad lines still order the script.
            if (parser.TimeRead())
                earliest =
                    cmd.timing == Timing::At ? std::max(earliest, cmd.time) : earliest + cmd.time;
            continue;
        }
        // `frames` and `clock` lines have already written to the script and take no part in the
        // time order.
        if (!isCommand) continue;
        // Equal times are allowed. After "at 2" and "after 1" the earliest moment is 3, so "at
        // 2.5" is refused; the refused line leaves `earliest` alone. An `after` line cannot go
        // backwards, its seconds being 0 or more.
        if (cmd.timing == Timing::At && cmd.time < earliest) {
            result.problems.push_back(LineProblem(fileName, lineNumber,
                                                  "time " + Platform::FormatNumber(cmd.time) +
                                                      " is before the previous command's time " +
                                                      Platform::FormatNumber(earliest) +
                                                      " (times never decrease)"));
            continue;
        }
        // A wait leaves `earliest` as it is, because how long it will last is unknown while
        // parsing.
        if (cmd.timing == Timing::At)
            earliest = cmd.time;
        else if (cmd.timing == Timing::After)
            earliest += cmd.time;
        result.script.commands.push_back(std::move(cmd));
    }
    return result;
}

ScriptParse ReadInputScript(const std::filesystem::path& file,
                            const Platform::TypeRegistry* registry) {
    ScriptParse result;
    // Problems about the file as a whole carry no location, unlike those from LineProblem.
    auto fail = [&](std::string message) {
        Problem p;
        p.file = file.string();
        p.message = std::move(message);
        result.problems.push_back(std::move(p));
        return result;
    };
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so a missing file, a
    // folder and an unreadable path share this message.
    if (!std::filesystem::is_regular_file(file, ec)) return fail("no such input script");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read the input script: " + ec.message());
    if (size > kMaxScriptBytes) return fail("the input script is larger than 16 MiB");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open the input script");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Trims to what was actually read, in case the file became shorter after its size was taken;
    // otherwise the tail would be zero bytes.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return ParseInputScript(bytes, file.string(), registry);
}

}  // namespace App
