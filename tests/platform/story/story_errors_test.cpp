// Malformed stories: each case is a small story written to a temp folder, and the problem the
// loader must report (file, location, a piece of the message).
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestRegistry.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"
#include "tests/platform/story/StoryFixture.h"
#include "tests/platform/story/StoryTestTypes.h"

using namespace Platform;
using story_test::TempStory;

namespace {

// Both sets of types are needed in one registry: cases mix platform types such as Text, Image and
// Button with the Test.* ones, and a type left out would be reported as unknown in place of the
// problem a case is after.
const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, story_test::RegisterStoryTestTypes>();
}

// Stands in wherever a case brings no story.json. It has one scene, "Main", at scenes/main.json,
// so cases that rely on it must put their scene at exactly that path. The scene's name matters
// too: the ComponentCheckHook case expects 'Main' to be suggested for 'Mains'.
const char* kStory =
    R"({ "name": "T", "version": "1", "firstScene": "Main", "scenes": { "Main": "scenes/main.json" } })";

// The argument is the text of a whole JSON array, brackets included, and is pasted in as it
// stands. A slip in it shows up as a syntax problem at a line and column, not at the JSON pointer
// a case expects.
std::string Scene(const std::string& objects) {
    return R"({ "objects": )" + objects + " }";
}

// A scene with one object "W" carrying a Test.Widget with the given fields, next to a "Panel"
// (with a child "Label") and an "R" with a Test.Receiver.
std::string WidgetScene(const std::string& fields) {
    // The fields are pasted after a comma, so at least one "key": value pair is needed, without
    // outer braces. "W" must stay the first object and the widget its first component, since kW
    // points there. The names "Panel", "Label" and "R" are what the misspelt references, such as
    // 'Panle' and 'Lable', are compared with, so renaming one changes the expected suggestions.
    return Scene(R"([ { "name": "W", "components": [ { "type": "Test.Widget", )" + fields +
                 R"( } ] },
        { "name": "Panel", "children": [ { "name": "Label" } ] },
        { "name": "R", "components": [ { "type": "Test.Receiver" } ] } ])");
}

// Wraps from the inside out, so the leaf ends up below `levels` objects, and 0 gives back the leaf
// alone. The depth case chains three of these through templates: 30 objects in the scene, 30 in
// a.json and 30 in b.json, plus the leaf itself, make the 91 it expects to be reported. No single
// file comes near that depth, which is why the count has to follow the placements.
std::string Nested(const std::string& leaf, int levels) {
    std::string s = leaf;
    // Every wrapper can have the same name because each one is the only child of its parent, so no
    // duplicate among siblings arises.
    for (int i = 0; i < levels; ++i) s = R"({ "name": "N", "children": [ )" + s + " ] }";
    return s;
}

// Gives the location of the leaf that Nested buries under the same number of levels, when the
// result is the first root object of a scene. With 2 levels it is
// /objects/0/children/0/children/0. Use the same count in both calls, or the pointer names a
// wrapper or nothing at all.
std::string NestedPointer(int levels) {
    std::string p = "/objects/0";
    for (int i = 0; i < levels; ++i) p += "/children/0";
    return p;
}

// Ten placements of a template, as one object's children.
std::string TenOf(const std::string& templ) {
    // The children are placements, so the text stays short while the number of objects grows
    // tenfold with each template that places another.
    std::string children;
    // The placements are named T0 to T9. Without names of their own they would all take the
    // template's name and be reported as duplicates among siblings.
    for (int i = 0; i < 10; ++i)
        children += std::string(i ? ", " : "") + R"({ "template": ")" + templ + R"(", "name": "T)" +
                    std::to_string(i) + R"(" })";
    // The group counts as an object as well, so placing a template of n objects gives 10n + 1.
    // From a leaf of 1 the templates t1 to t4 hold 11, 111, 1111 and 11111 objects, and the scene
    // that groups ten of t4 holds 111111, the number the MoreThan100000Objects case expects.
    return R"({ "name": "Group", "children": [ )" + children + " ] }";
}

// One row of the table: the files to write, and the one problem that must be among those the load
// reports. It is an aggregate filled by position, so reordering the fields breaks every row. Other
// problems may be reported beside the expected one without failing the case.
struct Case {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only, as GoogleTest requires of parameter names.
    const char* name;
    // Keys are paths relative to the story folder and values are the raw bytes, which may hold
    // nulls, as the PNG and WAV rows do.
    std::map<std::string, std::string> files;  // story.json is added when missing
    std::string file, location, fragment;
    // Does what a map of files cannot express, such as making a link or a huge file. It runs after
    // the files are written and gets the folder above the story's, so it has to add "story/"
    // itself. The null default lets the other rows leave it out.
    std::function<void(const TempStory&)> setup = nullptr;
};

// The first component of the first object. It fits WidgetScene, and also the rows that write out a
// scene of their own with a single component on a single object.
const std::string kW = "/objects/0/components/0";

// Rows aim at one fault each and keep the rest of the story valid, so that the expected problem is
// not hidden behind another. Limits are mostly tried just past the edge: a count of 101 where 100
// is the most, 65 brackets where 64 levels are allowed, a label of 5001 characters where 5000 fit.
// When a limit or the wording of a message changes, the fragment here has to follow.
std::vector<Case> Cases() {
    // Some rows patch a valid file to get a header that lies. In a PNG, bytes 16 to 23 hold the
    // width and height, high byte first, so 0x5AA0 twice reads as 23200 x 23200. In a WAV, byte 24
    // starts the sample rate, low byte first, so 1, 0, 0, 0 reads as 1 Hz. The replacement strings
    // are built with an explicit length because they contain null bytes, at which a plain literal
    // would be cut short.
    return {
        {"BadJson",
         {{"scenes/main.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}"}},
         "scenes/main.json",
         "3:18",
         "expected a key in quotes"},
        {"UnknownComponentType",
         {{"scenes/main.json",
           Scene(R"([{ "name": "A", "components": [{ "type": "Test.Widgt" }] }])")}},
         "scenes/main.json",
         kW + "/type",
         "did you mean 'Test.Widget'"},
        {"ComponentTypeIsAnAsset",
         {{"scenes/main.json",
           Scene(R"([{ "name": "A", "components": [{ "type": "Test.FloatSO" }] }])")}},
         "scenes/main.json",
         kW + "/type",
         "data-asset type 'Test.FloatSO'"},
        {"ObjectKeyInAPlacement",
         {{"templates/t.json", R"({ "name": "T" })"},
          {"scenes/main.json",
           Scene(R"([{ "template": "templates/t.json", "name": "P", "components": [] }])")}},
         "scenes/main.json",
         "/objects/0/components",
         "unknown key 'components' in a template placement"},
        {"UnknownRectKey",
         {{"scenes/main.json", Scene(R"([{ "name": "A", "rect": { "x": 0, "width": 5 } }])")}},
         "scenes/main.json",
         "/objects/0/rect/width",
         "unknown key 'width' in a rect"},
        {"UnknownField",
         {{"scenes/main.json", WidgetScene(R"("cont": 1)")}},
         "scenes/main.json",
         kW + "/cont",
         "unknown field 'cont' of Test.Widget (did you mean 'count'?)"},
        {"WrongValueType",
         {{"scenes/main.json", WidgetScene(R"("count": "three")")}},
         "scenes/main.json",
         kW + "/count",
         "expected a whole number, found the string 'three'"},
        {"IntNotWhole",
         {{"scenes/main.json", WidgetScene(R"("count": 1.5)")}},
         "scenes/main.json",
         kW + "/count",
         "expected a whole number, found the number 1.5"},
        {"IntBeyond32Bits",
         {{"scenes/main.json", WidgetScene(R"("count": 5000000000)")}},
         "scenes/main.json",
         kW + "/count",
         "within 32 bits"},
        {"BoolExpected",
         {{"scenes/main.json", WidgetScene(R"("flag": 1)")}},
         "scenes/main.json",
         kW + "/flag",
         "expected true or false, found the number 1"},
        {"ValueOutOfRange",
         {{"scenes/main.json", WidgetScene(R"("count": 101)")}},
         "scenes/main.json",
         kW + "/count",
         "value out of range: expected 0 to 100, found 101"},
        {"LargeValueOutOfRangeIsWrittenInFull",
         {{"scenes/main.json", WidgetScene(R"("count": 2000000000)")}},
         "scenes/main.json",
         kW + "/count",
         "value out of range: expected 0 to 100, found 2000000000"},
        {"RecordFieldOutOfRange",
         {{"scenes/main.json", WidgetScene(R"("steps": [{ "count": 1 }, { "count": 11 }])")}},
         "scenes/main.json",
         kW + "/steps/1/count",
         "value out of range"},
        {"UnknownRecordField",
         {{"scenes/main.json", WidgetScene(R"("point": { "x": 1, "z": 2 })")}},
         "scenes/main.json",
         kW + "/point/z",
         "unknown field 'z' of Test.Point"},
        {"UnknownEnumerationMember",
         {{"scenes/main.json", WidgetScene(R"("mood": "Hapy")")}},
         "scenes/main.json",
         kW + "/mood",
         "unknown enumeration member 'Hapy' of Test.Mood: expected one of Calm, Happy, Angry or a "
         "32-bit number (did you mean 'Happy'?)"},
        {"ColourComponentOutOfRange",
         {{"scenes/main.json", WidgetScene(R"("tint": [1, 2, 0, 1])")}},
         "scenes/main.json",
         kW + "/tint/1",
         "expected a colour component from 0 to 1, found 2"},
        {"BadHexColour",
         {{"scenes/main.json", WidgetScene(R"("tint": "#12345")")}},
         "scenes/main.json",
         kW + "/tint",
         "\"#RRGGBB\""},
        {"LayerOutOfRange",
         {{"scenes/main.json", WidgetScene(R"("mask": [3, 40])")}},
         "scenes/main.json",
         kW + "/mask/1",
         "expected a layer number from 0 to 31, found the number 40"},
        {"VectorOfWrongSize",
         {{"scenes/main.json", WidgetScene(R"("offset": [1, 2, 3])")}},
         "scenes/main.json",
         kW + "/offset",
         "expected a vector [x, y]"},
        {"UnresolvedObjectReference",
         {{"scenes/main.json", WidgetScene(R"("object": { "ref": "Panle" })")}},
         "scenes/main.json",
         kW + "/object/ref",
         "expected an object of the scene at 'Panle', found no 'Panle' among the root objects (did "
         "you mean 'Panel'?)"},
        {"UnresolvedNestedReference",
         {{"scenes/main.json", WidgetScene(R"("object": { "ref": "Panel/Lable" })")}},
         "scenes/main.json",
         kW + "/object/ref",
         "found no 'Lable' under 'Panel' (did you mean 'Label'?)"},
        {"SiblingIndexOutOfRange",
         {{"scenes/main.json", WidgetScene(R"("object": { "ref": "Panel/#1" })")}},
         "scenes/main.json",
         kW + "/object/ref",
         "found no '#1' under 'Panel'"},
        {"UnresolvedComponentReference",
         {{"scenes/main.json", WidgetScene(R"("receiver": { "ref": "Panel" })")}},
         "scenes/main.json",
         kW + "/receiver",
         "expected a Test.Receiver component on 'Panel', found none"},
        {"ComponentReferenceOfAnotherType",
         {{"scenes/main.json",
           WidgetScene(R"("receiver": { "ref": "W", "component": "Test.Widget" })")}},
         "scenes/main.json",
         kW + "/receiver",
         "found Test.Widget, which does not"},
        {"UnknownComponentInReference",
         {{"scenes/main.json",
           WidgetScene(R"("receiver": { "ref": "R", "component": "Test.Reciever" })")}},
         "scenes/main.json",
         kW + "/receiver/component",
         "did you mean 'Test.Receiver'"},
        {"EventUnknownOperation",
         {{"scenes/main.json",
           WidgetScene(
               R"("onClick": [{ "target": { "ref": "R", "component": "Test.Receiver" }, "call": "Pnig" }])")}},
         "scenes/main.json",
         kW + "/onClick/0/call",
         "unknown operation 'Pnig' of Test.Receiver (did you mean 'Ping'?)"},
        {"EventArgumentOfAnotherType",
         {{"scenes/main.json",
           WidgetScene(
               R"("onClick": [{ "target": { "ref": "R", "component": "Test.Receiver" }, "call": "SetCount", "arg": "x" }])")}},
         "scenes/main.json",
         kW + "/onClick/0/arg",
         "expected an argument that fits: SetCount of Test.Receiver takes an int, found the string "
         "'x'"},
        {"EventArgumentNotWhole",
         {{"scenes/main.json",
           WidgetScene(
               R"("onClick": [{ "target": { "ref": "R", "component": "Test.Receiver" }, "call": "SetCount", "arg": 1.5 }])")}},
         "scenes/main.json",
         kW + "/onClick/0/arg",
         "takes an int, found the number 1.5"},
        {"EventMissingArgument",
         {{"scenes/main.json",
           WidgetScene(
               R"("onClick": [{ "target": { "ref": "R", "component": "Test.Receiver" }, "call": "SetLabel" }])")}},
         "scenes/main.json",
         kW + "/onClick/0/call",
         "expected an \"arg\": SetLabel of Test.Receiver takes a string"},
        {"EventPassesAnotherKind",
         {{"scenes/main.json",
           WidgetScene(
               R"("onText": [{ "target": { "ref": "R", "component": "Test.Receiver" }, "call": "SetCount" }])")}},
         "scenes/main.json",
         kW + "/onText/0/call",
         "(the event passes a string)"},
        {"EventOnTheObjectItself",
         {{"scenes/main.json",
           WidgetScene(R"("onClick": [{ "target": { "ref": "R" }, "call": "Ping" }])")}},
         "scenes/main.json",
         kW + "/onClick/0/call",
         "expected SetActive; Test.Receiver on it has 'Ping' (did you mean to name the component "
         "'Test.Receiver'?)"},
        {"EventSetActiveTakesABool",
         {{"scenes/main.json",
           WidgetScene(
               R"("onClick": [{ "target": { "ref": "Panel" }, "call": "SetActive", "arg": 1 }])")}},
         "scenes/main.json",
         kW + "/onClick/0/arg",
         "SetActive of GameObject takes a bool"},
        {"EventTargetUnresolved",
         {{"scenes/main.json",
           WidgetScene(
               R"("onClick": [{ "target": { "ref": "Q" }, "call": "SetActive", "arg": true }])")}},
         "scenes/main.json",
         kW + "/onClick/0/target/ref",
         "found no 'Q'"},
        {"DuplicateSiblingNames",
         {{"scenes/main.json", Scene(R"([{ "name": "A" }, { "name": "B" }, { "name": "A" }])")}},
         "scenes/main.json",
         "/objects/2/name",
         "duplicate name 'A': expected names unique among siblings, found another at /objects/0"},
        {"DuplicatePlacedName",
         {{"scenes/main.json",
           Scene(R"([{ "name": "Box" }, { "template": "templates/box.json" }])")},
          {"templates/box.json", R"({ "name": "Box" })"}},
         "scenes/main.json",
         "/objects/1",
         "duplicate name 'Box'"},
        {"MissingName",
         {{"scenes/main.json", Scene(R"([{ "active": true }])")}},
         "scenes/main.json",
         "/objects/0",
         "expected a \"name\" for the object"},
        {"UnknownObjectKey",
         {{"scenes/main.json", Scene(R"([{ "name": "A", "compnents": [] }])")}},
         "scenes/main.json",
         "/objects/0/compnents",
         "(did you mean 'components'?)"},
        {"MissingTemplateFile",
         {{"scenes/main.json", Scene(R"([{ "template": "templates/none.json" }])")}},
         "scenes/main.json",
         "/objects/0/template",
         "file 'templates/none.json' not found"},
        {"MissingSceneFile",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "scenes": { "Main": "scenes/none.json" } })"}},
         "story.json",
         "/scenes/Main",
         "file 'scenes/none.json' not found"},
        {"MissingSprite",
         {{"scenes/main.json", WidgetScene(R"("sprite": "art/none.png")")}},
         "scenes/main.json",
         kW + "/sprite",
         "file 'art/none.png' not found"},
        {"AbsolutePath",
         {{"scenes/main.json", WidgetScene(R"("sprite": "/etc/passwd")")}},
         "scenes/main.json",
         kW + "/sprite",
         "found the absolute path '/etc/passwd'"},
        {"PathLeavingTheStory",
         {{"scenes/main.json", WidgetScene(R"("clip": "audio/../../secret.wav")")}},
         "scenes/main.json",
         kW + "/clip",
         "which leaves it"},
        {"LinkLeavingTheStory",
         {{"scenes/main.json", WidgetScene(R"("sprite": "art/link.png")")}},
         "scenes/main.json",
         kW + "/sprite",
         "leads outside the story folder",
         [](const TempStory& t) {
             // The link's target is a real PNG, placed beside the story folder and not in it, so
             // that the only thing wrong with the sprite is where its file lives.
             t.Write("outside.png", story_test::PngBytes(2, 2));
             // No file of this case lies in art, so the folder has to be made before a link can be
             // put in it.
             std::filesystem::create_directories(t.dir() / "story" / "art");
             // The path in the scene, art/link.png, is relative and has no "..", so looking at its
             // text alone finds nothing wrong. The problem only appears once the link is followed.
             std::filesystem::create_symlink(t.dir() / "outside.png",
                                             t.dir() / "story/art/link.png");
         }},
        {"NotAPng",
         {{"scenes/main.json", WidgetScene(R"("sprite": "art/bad.png")")},
          {"art/bad.png", "hello"}},
         "scenes/main.json",
         kW + "/sprite",
         "expected a PNG image, found 'art/bad.png'"},
        // A 69-byte image whose header asks for more than a phone can decode.
        {"ImageTooLargeToDecode",
         {{"scenes/main.json", WidgetScene(R"("sprite": "art/huge.png")")},
          {"art/huge.png",
           story_test::PngBytes(1, 1).replace(16, 8, std::string("\0\0\x5a\xa0\0\0\x5a\xa0", 8))}},
         "scenes/main.json",
         kW + "/sprite",
         "expected a PNG image the reader can decode, found 'art/huge.png': an image of 23200 x "
         "23200 "
         "pixels is too large: at most 8192 pixels on each side"},
        {"ImageOfTooManyPixels",
         {{"scenes/main.json", WidgetScene(R"("sprite": "art/wide.png")")},
          {"art/wide.png",
           story_test::PngBytes(1, 1).replace(16, 8, std::string("\0\0\x20\0\0\0\x10\0", 8))}},
         "scenes/main.json",
         kW + "/sprite",
         "an image of 8192 x 4096 pixels is too large: at most 16777216 pixels in all"},
        {"TruncatedPng",
         {{"scenes/main.json", WidgetScene(R"("sprite": "art/cut.png")")},
          {"art/cut.png", story_test::PngBytes(16, 16).substr(0, 60)}},
         "scenes/main.json",
         kW + "/sprite",
         "expected a PNG image, found 'art/cut.png': truncated PNG file"},
        {"SpritePartOutsideTheImage",
         {{"scenes/main.json",
           WidgetScene(R"("sprite": { "image": "art/p.png", "rect": [0, 0, 8, 8] })")},
          {"art/p.png", story_test::PngBytes(4, 4)}},
         "scenes/main.json",
         kW + "/sprite/rect",
         "expected a part inside the image (4 x 4)"},
        {"SpriteBordersWiderThanThePart",
         {{"scenes/main.json",
           WidgetScene(
               R"("sprite": { "image": "art/p.png", "rect": [0, 0, 4, 2], "border": [3, 0, 2, 0] })")},
          {"art/p.png", story_test::PngBytes(4, 4)}},
         "scenes/main.json",
         kW + "/sprite/border",
         "expected borders that fit in the sprite (4 x 2), found [3, 0, 2, 0]"},
        {"SpriteBordersNotFourNumbers",
         {{"scenes/main.json",
           WidgetScene(R"("sprite": { "image": "art/p.png", "border": [1, -1, 0, 0] })")},
          {"art/p.png", story_test::PngBytes(4, 4)}},
         "scenes/main.json",
         kW + "/sprite/border",
         "expected borders [left, bottom, right, top]"},
        {"SpriteFilterUnknown",
         {{"scenes/main.json",
           WidgetScene(R"("sprite": { "image": "art/p.png", "filter": "smooth" })")},
          {"art/p.png", story_test::PngBytes(4, 4)}},
         "scenes/main.json",
         kW + "/sprite/filter",
         "expected a filter \"linear\" or \"point\", found the string 'smooth'"},
        // Valid sounds the mixer cannot play sensibly: it resamples and decodes whole.
        {"ClipAtOneHertz",
         {{"scenes/main.json", WidgetScene(R"("clip": "audio/slow.wav")")},
          {"audio/slow.wav",
           story_test::WavBytes(100).replace(24, 8, std::string("\1\0\0\0\1\0\0\0", 8))}},
         "scenes/main.json",
         kW + "/clip",
         "expected a sound the mixer can play, found 'audio/slow.wav' with a sample rate of 1 Hz: "
         "expected 8000 to 192000 Hz"},
        {"ClipOfNineChannels",
         {{"scenes/main.json", WidgetScene(R"("clip": "audio/many.wav")")},
          {"audio/many.wav", story_test::WavBytes(90).replace(22, 2, std::string("\x09\0", 2))}},
         "scenes/main.json",
         kW + "/clip",
         "with 9 channels: expected 1 to 8"},
        {"ClipTooLongToDecode",
         {{"scenes/main.json", WidgetScene(R"("clip": "audio/long.wav")")},
          {"audio/long.wav", story_test::WavBytes(2000)
                                 .replace(20, 2, std::string("\2\0", 2))
                                 .replace(28, 4, std::string("\1\0\0\0", 4))}},
         "scenes/main.json",
         kW + "/clip",
         "with a length of 2000 seconds: expected at most 1398 seconds"},
        {"LabelTooLong",
         {{"scenes/main.json",
           Scene(R"([ { "name": "L", "components": [ { "type": "Text", "text": ")" +
                 std::string(5001, 'x') + R"(" } ] } ])")}},
         "scenes/main.json",
         "/objects/0/components/0/text",
         "a label of 5001 characters: expected at most 5000"},
        {"LabelOfTooManyLines",
         {{"scenes/main.json",
           Scene(R"([ { "name": "L", "components": [ { "type": "Text", "text": ")" +
                 [] {
                     // An immediately called lambda builds the text, so that the row stays one
                     // expression.
                     std::string t;
                     // The doubled backslash puts the two characters \n into the JSON, where they
                     // are the escape for a line break; a raw line break inside a JSON string
                     // would be a syntax error instead. The 200 breaks make 201 lines, because the
                     // last one opens an empty line, and that is one more than the limit of 200.
                     for (int i = 0; i < 200; ++i) t += "a\\n";
                     return t;
                 }() +
                 R"(" } ] } ])")}},
         "scenes/main.json",
         "/objects/0/components/0/text",
         "a label of 201 lines: expected at most 200"},
        {"NotASound",
         {{"scenes/main.json", WidgetScene(R"("clip": "audio/x.wav")")},
          {"audio/x.wav", "RIFF...."}},
         "scenes/main.json",
         kW + "/clip",
         "expected a WAV or Ogg Vorbis sound"},
        {"NotAFont",
         {{"scenes/main.json", WidgetScene(R"("font": "fonts/x.ttf")")}, {"fonts/x.ttf", "nope"}},
         "scenes/main.json",
         kW + "/font",
         "expected a TrueType font"},
        {"FontFamilyWithoutRegular",
         {{"scenes/main.json", WidgetScene(R"("font": { "bold": "fonts/x.ttf" })")},
          {"fonts/x.ttf", story_test::FontBytes()}},
         "scenes/main.json",
         kW + "/font",
         "expected a font family with a \"regular\" file"},
        {"FontFamilyStyleNotAFont",
         {{"scenes/main.json",
           WidgetScene(R"("font": { "regular": "fonts/x.ttf", "italic": "fonts/bad.ttf" })")},
          {"fonts/x.ttf", story_test::FontBytes()},
          {"fonts/bad.ttf", "nope"}},
         "scenes/main.json",
         kW + "/font/italic",
         "expected a TrueType font"},
        {"TemplateContainsItself",
         {{"scenes/main.json", Scene(R"([{ "template": "templates/a.json" }])")},
          {"templates/a.json",
           R"({ "name": "A", "children": [{ "template": "templates/a.json" }] })"}},
         "templates/a.json",
         "/children/0/template",
         "template 'templates/a.json' contains itself (templates/a.json -> templates/a.json)"},
        {"TemplatesContainEachOther",
         {{"scenes/main.json", Scene(R"([{ "template": "templates/a.json" }])")},
          {"templates/a.json",
           R"({ "name": "A", "children": [{ "template": "templates/b.json" }] })"},
          {"templates/b.json",
           R"({ "name": "B", "children": [{ "template": "./templates/a.json" }] })"}},
         "templates/b.json",
         "/children/0/template",
         "contains itself (templates/a.json -> templates/b.json -> templates/a.json)"},
        {"TemplateFileHoldsAPlacement",
         {{"scenes/main.json", Scene(R"([{ "template": "templates/a.json" }])")},
          {"templates/a.json", R"({ "template": "templates/b.json" })"}},
         "templates/a.json",
         "",
         "expected one object at the top of a template file"},
        {"JsonNestedTooDeep",
         {{"scenes/main.json", std::string(65, '[') + std::string(65, ']')}},
         "scenes/main.json",
         "1:65",
         "expected at most 64 levels"},
        {"ObjectsNestedTooDeep",
         {{"scenes/main.json",
           Scene("[" + Nested(R"({ "template": "templates/a.json" })", 30) + "]")},
          {"templates/a.json", Nested(R"({ "template": "templates/b.json" })", 30)},
          {"templates/b.json", Nested(R"({ "name": "Leaf" })", 30)}},
         "scenes/main.json",
         NestedPointer(30),
         "found 91 once 'templates/a.json' is placed here"},
        {"FileOver16MiB",
         {},
         "scenes/main.json",
         "",
         "expected at most 16 MiB",
         [](const TempStory& t) {
             // The row lists no files, so the scene is created here. It has to exist before the
             // next step, as resize_file does not create a file.
             t.Write("story/scenes/main.json", "{}");
             // 17u << 20 is 17825792 bytes, one MiB past the limit of 16777216. Growing the file
             // fills it with zeros after the "{}", which is not valid JSON, so the expected size
             // problem also shows that the size is looked at and not just the text. It spares the
             // table a string of 17 MiB as well.
             std::filesystem::resize_file(t.dir() / "story/scenes/main.json", 17u << 20);
         }},
        {"MoreThan100000Objects",
         {{"scenes/main.json", Scene("[" + TenOf("templates/t4.json") + "]")},
          {"templates/t1.json", TenOf("templates/leaf.json")},
          {"templates/t2.json", TenOf("templates/t1.json")},
          {"templates/t3.json", TenOf("templates/t2.json")},
          {"templates/t4.json", TenOf("templates/t3.json")},
          {"templates/leaf.json", R"({ "name": "Leaf" })"}},
         "scenes/main.json",
         "",
         "expected at most 100000 objects once templates are placed, found 111111"},
        {"FirstSceneNotAScene",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Mian", "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/firstScene",
         "(did you mean 'Main'?)"},
        {"FixedTimestepNotPositive",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "fixedTimestep": 0, "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/fixedTimestep",
         "above 0"},
        {"CanvasScaleModeUnknown",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "canvas": { "width": 9, "height": 16, "scaleMode": "stretch" }, "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/canvas/scaleMode",
         "expected a scale mode"},
        {"LetterboxNotAColour",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "canvas": { "width": 9, "height": 16, "letterbox": "red" }, "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/canvas/letterbox",
         "expected a colour"},
        {"SafeAreaNegative",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "canvas": { "width": 9, "height": 16, "safeArea": [0, -1, 0, 0] }, "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/canvas/safeArea",
         "expected a safe area [left, bottom, right, top]"},
        {"StoryFilterUnknown",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "filter": "bilinear", "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/filter",
         "expected a filter"},
        {"CanvasBeyondTheFrameLimit",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "canvas": { "width": 1080, "height": 100000 }, "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/canvas/height",
         "expected a size in pixels from 1 to 8192, found the number 100000"},
        {"CanvasBelowOnePixel",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "canvas": { "width": 0.5, "height": 10 }, "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/canvas/width",
         "from 1 to 8192"},
        {"UnknownStoryKey",
         {{"story.json",
           R"({ "name": "T", "version": "1", "firstScene": "Main", "fixedTimeStep": 0.01, "scenes": { "Main": "scenes/main.json" } })"},
          {"scenes/main.json", Scene("[]")}},
         "story.json",
         "/fixedTimeStep",
         "did you mean 'fixedTimestep'"},
        {"ComponentCheckHook",
         {{"scenes/main.json",
           Scene(
               R"([{ "name": "A", "components": [{ "type": "Test.Linker", "sceneName": "Mains" }] }])")}},
         "scenes/main.json",
         kW + "/sceneName",
         "found 'Mains' (did you mean 'Main'?)"},
        {"CheckRunsAfterTheEditorRule",
         {{"scenes/main.json",
           Scene(R"([{ "name": "A", "components": [{ "type": "Test.Linker", "value": 50 }] }])")}},
         "scenes/main.json",
         kW + "/value",
         "value clamped to 10"},
        {"UnknownAssetType",
         {{"scenes/main.json", WidgetScene(R"("asset": { "asset": "assets/a.json" })")},
          {"assets/a.json", R"({ "type": "Test.FloatS" })"}},
         "assets/a.json",
         "/type",
         "unknown data-asset type 'Test.FloatS': expected a registered data-asset type (did you "
         "mean 'Test.FloatSO'?)"},
        {"UnknownAssetField",
         {{"scenes/main.json", WidgetScene(R"("asset": { "asset": "assets/a.json" })")},
          {"assets/a.json", R"({ "type": "Test.FloatSO", "Valeu": 1 })"}},
         "assets/a.json",
         "/Valeu",
         "did you mean 'Value'"},
        {"MissingAssetFile",
         {{"scenes/main.json", WidgetScene(R"("asset": { "asset": "assets/none.json" })")}},
         "scenes/main.json",
         kW + "/asset/asset",
         "file 'assets/none.json' not found"},
        {"ControllerNamesNoState",
         {{"scenes/main.json",
           WidgetScene(R"("controller": { "states": [{ "name": "Idle", "next": "Iddle" }] })")}},
         "scenes/main.json",
         kW + "/controller/states/0/next",
         "expected the name of a state, found 'Iddle' (did you mean 'Idle'?)"},
        {"ControllerFileTransition",
         {{"scenes/main.json", WidgetScene(R"("controller": "anim/c.json")")},
          {"anim/c.json",
           R"({ "states": [{ "name": "A" }], "transitions": [{ "from": "*", "to": "B", "trigger": "Go" }] })"}},
         "anim/c.json",
         "/transitions/0/to",
         "expected the name of a state, found 'B'"},
        {"TimelineFileReference",
         {{"scenes/main.json", WidgetScene(R"("timeline": "timelines/t.json")")},
          {"timelines/t.json",
           R"({ "tracks": [{ "type": "activation", "object": { "ref": "Panel/Nope" }, "clips": [[0, 1]] }] })"}},
         "timelines/t.json",
         "/tracks/0/object/ref",
         "expected an object of the scene 'scenes/main.json' at 'Panel/Nope'"},
        {"TimelineTrackType",
         {{"scenes/main.json",
           WidgetScene(R"("timeline": { "tracks": [{ "type": "signals" }] })")}},
         "scenes/main.json",
         kW + "/timeline/tracks/0/type",
         "(did you mean 'signal'?)"},
        {"TimelineSignalOperation",
         {{"scenes/main.json",
           WidgetScene(
               R"("timeline": { "tracks": [{ "type": "signal", "signals": [{ "time": 1, "target": { "ref": "R", "component": "Test.Receiver" }, "call": "Pong" }] }] })")}},
         "scenes/main.json",
         kW + "/timeline/tracks/0/signals/0/call",
         "(did you mean 'Ping'?)"},
        {"TemplateReferenceInsideTheTemplate",
         {{"scenes/main.json", Scene(R"([{ "template": "templates/a.json" }])")},
          {"templates/a.json",
           R"({ "name": "A", "components": [{ "type": "Test.Widget", "object": { "ref": "Missing" } }] })"}},
         "templates/a.json",
         "/components/0/object/ref",
         "found no 'Missing' under the template's root"},
        {"EngineComponentField",
         {{"scenes/main.json",
           Scene(R"([{ "name": "A", "components": [{ "type": "Image", "fillAmount": 2 }] }])")}},
         "scenes/main.json",
         kW + "/fillAmount",
         "value out of range: expected 0 to 1, found 2"},
    };
}

// The fixture holds nothing: each test makes its own temp story in its body, so cases share no
// files and can run in any order or alone.
class StoryErrors : public ::testing::TestWithParam<Case> {};

// Writes the case's files, runs its setup, loads the story and looks for the expected problem. The
// story goes in a subfolder of the temp folder, which leaves room next to it for files that lie
// outside the story.
TEST_P(StoryErrors, ReportsTheProblem) {
    const Case& c = GetParam();
    TempStory t;
    // A copy, since the parameter is const and a story.json may have to be added.
    auto files = c.files;
    // Only fills a gap: rows that test story.json itself bring their own, and it is kept.
    if (!files.count("story.json")) files["story.json"] = kStory;
    for (const auto& [name, bytes] : files) t.Write("story/" + name, bytes);
    // Comes after the files are written and before the load, so a setup can build on the files and
    // the loader sees its result.
    if (c.setup) c.setup(t);

    StoryLoad load = LoadStory(t.dir() / "story", Registry());
    // Collects every problem in readable form, so that a failing case shows what was reported in
    // place of the expected one.
    std::string all;
    bool found = false;
    for (const Problem& p : load.problems) {
        all += "  " + p.Format() + "\n";
        // File, location and fragment must all match on the same problem. The right message at the
        // wrong place, or the right place with another message, does not count.
        found = found || (p.file == c.file && p.location == c.location &&
                          p.message.find(c.fragment) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << c.file << ": " << c.location << ": ..." << c.fragment
                       << "...\nfound:\n"
                       << all;
    // A match alone could be a mere warning, so the load must also count as having errors.
    // CheckRunsAfterTheEditorRule is let off, as it expects a value to be clamped to 10. The name
    // is compared through a std::string because == on two char pointers would compare addresses.
    EXPECT_TRUE(load.HasErrors() || c.name == std::string("CheckRunsAfterTheEditorRule"));
}

// The tests are named Table/StoryErrors.ReportsTheProblem/ followed by the case's name, so a
// filter can pick a single row, for instance with *BadJson.
INSTANTIATE_TEST_SUITE_P(Table, StoryErrors, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Loading goes on past a problem: two bad fields of one component, an unknown type on the next
// object and a duplicate name after that must all come out of one load, so that an author can mend
// them in one go.
TEST(StoryProblems, EveryProblemIsReportedInFileOrder) {
    TempStory t;
    t.Write("story.json", kStory);
    // Each fault sits at a different location, which lets the locations alone tell the four
    // problems apart. The third object repeats the name of the first, and the duplicate is
    // reported on the later one, /objects/2.
    t.Write("scenes/main.json", Scene(R"([
        { "name": "A", "components": [{ "type": "Test.Widget", "count": "x", "mood": "Sad" }] },
        { "name": "B", "components": [{ "type": "Nope" }] },
        { "name": "A" } ])"));
    StoryLoad load = LoadStory(t.dir(), Registry());
    std::vector<std::string> lines;
    for (const Problem& p : load.problems) lines.push_back(p.file + " " + p.location);
    // The whole list is compared, so an extra, missing or moved problem fails the test, while the
    // wording of the messages is left to the table above.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "scenes/main.json /objects/0/components/0/count",
                         "scenes/main.json /objects/0/components/0/mood",
                         "scenes/main.json /objects/1/components/0/type",
                         "scenes/main.json /objects/2/name",
                     }));
    // A story is handed back even though its scene has errors, so a pointer that is not null does
    // not mean that the load succeeded; HasErrors tells that.
    ASSERT_NE(load.story, nullptr);  // story.json itself was fine
}

// Scene A names a template in a field, scene B places it after many objects, scene C comes
// last: the template is read where B's compile places it even when A is built meanwhile, so
// its problem is reported between B's and C's, as when every scene is compiled before any is
// built.
TEST(StoryProblems, ATemplateIsReadWhereTheCompilePlacesIt) {
    TempStory t;
    // The order A, B, C is what the test is about: the expected problems are listed in the order
    // of the scenes, with the template's at the point where B places it.
    t.Write("story.json", R"({ "name": "T", "version": "1", "firstScene": "A",
        "scenes": { "A": "scenes/a.json", "B": "scenes/b.json", "C": "scenes/c.json" } })");
    // Scene A has no fault of its own. It only names the template in a field, which gives the
    // loader a reason to want t.json before B gets to it.
    t.Write("scenes/a.json", Scene(R"([{ "name": "W", "components": [
        { "type": "Test.Widget", "prefab": "templates/t.json" }] }])"));
    // The misspelt key on B's first object gives a problem that must come before the template's,
    // since the placement is the last object of the same scene.
    std::string objects = R"({ "name": "First", "nmae": 1 })";
    // Names O0 to O2999 avoid duplicates among siblings. Together with "First" they put 3001
    // objects before the placement, a long stretch in which the template could be read too early,
    // and still far below the limit of 100000 objects.
    for (int i = 0; i < 3000; ++i) objects += R"(, { "name": "O)" + std::to_string(i) + R"(" })";
    t.Write("scenes/b.json", Scene("[" + objects + R"(, { "template": "templates/t.json" }])"));
    // The misspelt key marks where scene C's problems start, so a template problem reported too
    // late would show up behind it.
    t.Write("scenes/c.json", Scene(R"([{ "name": "C", "actve": true }])"));
    // The unknown key is the template's only fault. Both A and B name this file, yet its problem
    // is expected just once, with a location counted from the template's own root.
    t.Write("templates/t.json", R"({ "name": "T", "bad": true })");
    StoryLoad load = LoadStory(t.dir(), Registry());
    std::vector<std::string> lines;
    for (const Problem& p : load.problems) lines.push_back(p.file + " " + p.location);
    // Had the template been read for A's field, /bad would stand first in the list.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"scenes/b.json /objects/0/nmae", "templates/t.json /bad",
                                        "scenes/c.json /objects/0/actve"}));
}

// An image whose chunks are sound but whose data does not inflate (its checksum made to
// match): a load that inflates reports it at every place naming it while the other images
// are checked beside it; a load that reads only the chunks takes it. A changed byte fails its
// checksum either way.
TEST(StoryProblems, ImageDataIsCheckedWhereThePixelsAreDecoded) {
    // This image becomes the one with sound chunks and broken data. The steps below have to keep
    // their order: the checksum is worked out over the bytes after they have been overwritten.
    std::string bad = story_test::PngBytes(16, 16);
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. This is the
    // position of the type, so the data starts 4 bytes later.
    const size_t idat = bad.find("IDAT");
    // The length stands just before the type, high byte first. Only its lower two bytes are read,
    // which is enough for data below 65536 bytes: bytes 1 and 44, say, give 1 * 256 + 44 = 300.
    // The casts to unsigned char keep bytes of 128 and above from turning negative.
    const size_t length = static_cast<unsigned char>(bad[idat - 2]) * 256u +
                          static_cast<unsigned char>(bad[idat - 1]);
    // Overwrites exactly the data, leaving length and type alone. No zlib stream can start with
    // 0xFF: the low four bits name the compression method, which must be 8, and here they give 15.
    std::fill_n(bad.begin() + static_cast<long>(idat) + 4, length, '\xFF');
    // A chunk's checksum covers its type and data but not its length, hence the start at the type
    // and the 4 bytes added to the length.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(bad.data() + idat), static_cast<uInt>(length + 4));
    // Stores the checksum high byte first, right behind the data: the shifts are 24, 16, 8 and 0.
    // Without this the image would fail as a damaged chunk, just like the flipped one below, and
    // the two kinds of check could not be told apart.
    for (int i = 0; i < 4; ++i)
        bad[idat + 4 + length + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    std::string flipped = story_test::PngBytes(16, 16);
    // Flips one bit of the third data byte, 6 being the 4 bytes of the type plus 2. The stored
    // checksum is left as it was, so it no longer matches.
    flipped[flipped.find("IDAT") + 6] ^= 0x40;

    TempStory t;
    t.Write("story.json", kStory);
    std::string objects;
    // Adds one object with a widget showing the given image. The length of the text so far serves
    // as a unique name, because it grows with each call: the first object is W0. The n-th call
    // yields /objects/n-1, which the expected lines below depend on.
    const auto widget = [&](const std::string& image) {
        objects += std::string(objects.empty() ? "" : ", ") + R"({ "name": "W)" +
                   std::to_string(objects.size()) + R"(", "components": [)" +
                   R"({ "type": "Test.Widget", "sprite": ")" + image + R"(" }] })";
    };
    // Twelve good images take the places 0 to 11, so that there is other work to check beside the
    // bad ones and so that their results could arrive out of order. Changing this count shifts the
    // 12, 13 and 14 expected below.
    for (int i = 0; i < 12; ++i) {
        const std::string image = "art/i" + std::to_string(i) + ".png";
        t.Write(image, story_test::PngBytes(8, 8, static_cast<uint8_t>(i)));
        widget(image);
    }
    t.Write("art/bad.png", bad);
    t.Write("art/flipped.png", flipped);
    // These become objects 12, 13 and 14. The broken image is named twice on purpose, with another
    // problem in between, to show that it is reported at each place and in the order of the
    // objects.
    widget("art/bad.png"), widget("art/flipped.png"), widget("art/bad.png");
    t.Write("scenes/main.json", Scene("[" + objects + "]"));

    // Loads the same folder afresh with the given kind of image check, so the two results differ
    // only by that choice.
    const auto said = [&](ImageCheck images) {
        std::vector<std::string> lines;
        // The loop runs over a member of the returned temporary, which keeps the whole result
        // alive until the loop ends. Each message is cut at its second colon: the first follows
        // the file name, and the second would start further detail that the test leaves open. A
        // message with fewer colons is kept whole, since find then returns npos.
        for (const Problem& p : LoadStory(t.dir(), Registry(), images).problems)
            lines.push_back(p.location + " " +
                            p.message.substr(0, p.message.find(':', p.message.find(':') + 1)));
        return lines;
    };
    // Shared by both expectations, because a wrong checksum is found whether or not the data is
    // inflated.
    const std::string flippedLine =
        "/objects/13/components/0/sprite expected a PNG image, found 'art/flipped.png': corrupt "
        "PNG file";
    // Inflating finds the broken data at both of its places, around the flipped image.
    EXPECT_EQ(said(ImageCheck::Pixels),
              (std::vector<std::string>{
                  "/objects/12/components/0/sprite expected a PNG image, found 'art/bad.png': "
                  "corrupt PNG image data",
                  flippedLine,
                  "/objects/14/components/0/sprite expected a PNG image, found 'art/bad.png': "
                  "corrupt PNG image data",
              }));
    // With only the chunks read, art/bad.png raises no problem at all: its checksum was made to
    // match, and nothing tries to inflate its data.
    EXPECT_EQ(said(ImageCheck::Chunks), (std::vector<std::string>{flippedLine}));
}

// Pins the printed form, which other tests here compare as whole lines. The initialisers are, in
// order, file, location, message and whether it is a warning.
TEST(StoryProblems, Format) {
    EXPECT_EQ((Problem{"scenes/a.json", "/objects/0", "bad", false}).Format(),
              "scenes/a.json: /objects/0: bad");
    // An empty location is dropped along with its separator, so no ": : " appears, and a warning
    // is labelled right after the file. An error, as above, carries no label.
    EXPECT_EQ((Problem{"story.json", "", "bad", true}).Format(), "story.json: warning: bad");
}

// Without story.json there is nothing to build from, so the story is null, unlike a load whose
// faults lie in a scene.
TEST(StoryProblems, MissingStoryFile) {
    TempStory t;
    StoryLoad load = LoadStory(t.dir(), Registry());
    EXPECT_EQ(load.story, nullptr);
    // An ASSERT, so that the test stops here when the list is empty and the next line does not
    // read past its end.
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_EQ(load.problems[0].Format(), "story.json: file not found");
}

TEST(StoryProblems, SceneBytesNameNoFiles) {
    // Only the text of a scene is passed in, with no story folder behind it. Every file it names
    // is therefore reported as not found, and the scene itself goes by the name scene.json in the
    // problems.
    auto problems = CheckSceneBytes(
        R"({ "objects": [{ "name": "A", "components": [{ "type": "Test.Widget", "sprite": "a.png",
            "asset": { "asset": "x.json" } }] }, { "template": "t.json" }] })",
        Registry());
    std::vector<std::string> lines;
    for (const Problem& p : problems) lines.push_back(p.Format());
    // The asset is expected before the sprite although the sprite is written first in the text, so
    // do not take the order within a component to be the order of its keys.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "scene.json: /objects/0/components/0/asset/asset: file 'x.json' not found",
                         "scene.json: /objects/0/components/0/sprite: file 'a.png' not found",
                         "scene.json: /objects/1/template: file 't.json' not found",
                     }));
    // A number, an object whose name is a number, an array and a null stand where objects belong.
    // The test asks only that the check returns with some problem, not which one.
    EXPECT_FALSE(
        CheckSceneBytes("{\"objects\": [1, {\"name\": 2}, [], null]}", Registry()).empty());
    // The explicit length of 3 is needed because the first byte is null: without it the string
    // would be empty and the bytes that are not valid text would never reach the parser.
    EXPECT_FALSE(CheckSceneBytes(std::string("\0\xff{", 3), Registry()).empty());
}

}  // namespace
