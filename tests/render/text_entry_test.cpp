/*
 * Checks how clicks and typing reach input fields and drop-downs without a window or any
 * rendering. A press picks the object at a point; if that is an input field it keeps the keyboard,
 * and later typing and backspaces go to it until a press lands elsewhere.
 */
#include <gtest/gtest.h>

#include "app/render/TextEntry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"

using namespace Platform;

namespace {

// The image gives the object something to hit; 400 x 100 around its position is the area that
// answers a press.
GameObject* Box(Engine& e, const char* name, Vec2 at) {
    GameObject* o = e.CreateObject(name);
    o->SetLocalPosition({at.x, at.y, 0});
    o->SetSize({400, 100});
    o->AddComponent<Image>();
    return o;
}

}  // namespace

TEST(TextEntryTest, AClickedFieldTakesTypingAndBackspaceRemovesWholeCharacters) {
    Engine e;
    auto* field = Box(e, "Name", {540, 1000})->AddComponent<InputField>();
    field->characterLimit = 5;
    std::string seen;
    field->onValueChanged.AddListener([&](std::string t) { seen = t; });
    App::TextEntry entry;
    entry.Type("x");
    EXPECT_EQ(field->text, "") << "nothing has the keyboard yet";
    ASSERT_TRUE(entry.Press(e, {540, 1000}));
    entry.Type("Zoë");
    // Three characters are already in, so two of the three marks fit. Counting bytes would leave
    // room for just one, as the ë takes two.
    entry.Type("!!!");
    EXPECT_EQ(field->text, "Zoë!!") << "the field's limit counts characters";
    entry.Backspace();
    entry.Backspace();
    // Removes the ë in one step, with both of its bytes.
    entry.Backspace();
    EXPECT_EQ(field->text, "Zo");
    entry.Backspace();
    EXPECT_EQ(seen, "Z");
    EXPECT_FALSE(entry.Press(e, {100, 100})) << "a click elsewhere lets the field go";
    entry.Type("q");
    EXPECT_EQ(field->text, "Z");
}

TEST(TextEntryTest, AClickOnADropDownMovesToTheNextOption) {
    Engine e;
    auto* dropdown = Box(e, "Age", {540, 500})->AddComponent<Dropdown>();
    dropdown->options = {"under 18", "18 to 25", "over 25"};
    App::TextEntry entry;
    // False because a drop-down does not take the keyboard, although the press did change its
    // value.
    EXPECT_FALSE(entry.Press(e, {540, 500}));
    EXPECT_EQ(dropdown->value, 1);
    entry.Press(e, {540, 500});
    entry.Press(e, {540, 500});
    EXPECT_EQ(dropdown->value, 0) << "past the last option it starts over";
}
