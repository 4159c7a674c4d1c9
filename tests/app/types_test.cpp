/*
 * Checks the `types` command, which lists the component types or describes one of them as text or
 * JSON, and the registry that holds them. The command runs in process through App::Main, and its
 * code and both streams come back as an Outcome. Most output is searched for exact fragments, so
 * further types in the listing need no change here. The last test leaves the command aside and
 * compares two registries entry by entry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "app/Cli.h"
#include "cinematic/CinematicTypes.h"
#include "effects/EffectsTypes.h"
#include "frontend/FrontendTypes.h"
#include "interactions/InteractionsTypes.h"
#include "page_player/PagePlayerTypes.h"
#include "phone/PhoneTypes.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "zell/ZellTypes.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

// The pointers are handed on as they are, so the caller's strings must live until this returns.
Outcome Types(std::vector<const char*> args) {
    args.insert(args.begin(), {"comicstage", "types"});
    std::ostringstream out, err;
    const int code = App::Main(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

TEST(TypesTest, ListsEveryComponentGroupedAndNamesNearMisses) {
    const Outcome all = Types({});
    EXPECT_EQ(all.code, 0);
    EXPECT_NE(all.out.find("\n  VEL.Phone.PhoneController\n"), std::string::npos);
    EXPECT_NE(all.out.find("UI:\n"), std::string::npos);

    struct Case {
        const char* name;
        const char* hint;
    };
    // The hint is the type's full name, whether the misspelt word was the short name or the full
    // one. A type without a namespace, such as Button, is suggested as it is.
    for (const Case& c :
         {Case{"PhoneControler", "VEL.Phone.PhoneController"},
          Case{"VEL.Phone.PhoneControler", "VEL.Phone.PhoneController"}, Case{"Buton", "Button"}}) {
        const Outcome o = Types({c.name});
        EXPECT_EQ(o.code, 2) << c.name;
        EXPECT_EQ(o.err, "comicstage: types: no type is named '" + std::string(c.name) +
                             "' (did you mean '" + c.hint + "'?)\n");
    }
    // No type's name is close to this one, so the message ends without a hint.
    EXPECT_EQ(Types({"Zzzzzzzzzz"}).err, "comicstage: types: no type is named 'Zzzzzzzzzz'\n");
}

TEST(TypesTest, OneTypeShowsFieldsDefaultsAndOperations) {
    // A unique short name is enough.
    const Outcome text = Types({"PhoneController"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("requires on its object: AudioSource"), std::string::npos);
    EXPECT_NE(text.out.find("  startScreen: enumeration VEL.Phone.PhoneController.Screens, "
                            "default \"ChatListScreen\", one of ChatListScreen, MyAccountScreen, "
                            "SignUpScreen\n"),
              std::string::npos);
    EXPECT_NE(text.out.find("  OpenChatScreen(int)\n"), std::string::npos);

    const Outcome j = Types({"Image", "--json"});
    ASSERT_EQ(j.code, 0) << j.err;
    const auto image = nlohmann::json::parse(j.out);
    EXPECT_EQ(image["name"], "Image");
    // The checks inside the loop don't run at all if the field is missing, so this flag is what
    // makes the test fail then.
    bool sawFill = false;
    for (const auto& f : image["fields"])
        if (f["name"] == "fillAmount") {
            sawFill = true;
            EXPECT_EQ(f["kind"], "float");
            EXPECT_EQ(f["range"], nlohmann::json::array({0, 1}));
            EXPECT_EQ(f["default"], 1.0);
        }
    EXPECT_TRUE(sawFill);
}

TEST(TypesTest, RecordFieldsShowUnderTheFieldThatHoldsThemWithWhatARunNeeds) {
    const Outcome text = Types({"Veltrane.ComicPageManager"});
    ASSERT_EQ(text.code, 0) << text.err;
    // The indent carries the nesting: the record's own fields stand two spaces deeper than the
    // list that holds them.
    EXPECT_NE(text.out.find("  comicPanels: list of record Veltrane.ComicPanel, default []\n"
                            "    panelGO: object, needed by a run\n"
                            "    controller: component IComicPanel\n"),
              std::string::npos)
        << text.out;

    // Needed only in a mode, two records deep.
    const Outcome j = Types({"VEL.Phone.ChatController", "--json"});
    ASSERT_EQ(j.code, 0) << j.err;
    const auto chat = nlohmann::json::parse(j.out);
    // Stays null if convoBranches, messages or chatPic isn't found on the way down, and both
    // checks after the loop then fail.
    nlohmann::json chatPic;
    for (const auto& f : chat["fields"])
        if (f["name"] == "convoBranches")
            for (const auto& m : f["record"]["fields"])
                if (m["name"] == "messages")
                    for (const auto& e : m["record"]["fields"])
                        if (e["name"] == "chatPic") chatPic = e;
    // A field that is needed in one mode counts as not needed in general; the condition is given
    // in neededWhen instead.
    EXPECT_EQ(chatPic["needed"], false);
    EXPECT_EQ(chatPic["neededWhen"], "bubbleType is Picture");
}

// The registry filled in parts at once holds what registering every folder in turn gives, in
// the same order, each type found by its name and its class.
TEST(TypesTest, TheTypesRegisteredInPartsAreThoseRegisteredInTurn) {
    Platform::TypeRegistry parts, inTurn;
    App::RegisterAllTypes(parts);
    Platform::RegisterPlatformTypes(inTurn);
    RegisterPlayerTypes(inTurn);
    RegisterInteractionsTypes(inTurn);
    RegisterPhoneTypes(inTurn);
    RegisterFrontendTypes(inTurn);
    RegisterPagePlayerTypes(inTurn);
    RegisterCinematicTypes(inTurn);
    RegisterEffectsTypes(inTurn);
    RegisterZellTypes(inTurn);
    // The sizes must agree before the loop, which uses one index for both lists.
    const auto a = parts.All(), b = inTurn.All();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Stops at the first name out of place, because after one shifted entry the later pairs
        // would no longer belong together.
        ASSERT_EQ(a[i]->name, b[i]->name);
        EXPECT_EQ(a[i]->fields.size(), b[i]->fields.size()) << a[i]->name;
        // Within one registry, Find must return the very entry that All lists. Between the two
        // registries, what the class lookup finds is compared by name.
        EXPECT_EQ(parts.Find(a[i]->name), a[i]);
        EXPECT_EQ(parts.Find(a[i]->cpp)->name, inTurn.Find(b[i]->cpp)->name) << a[i]->name;
    }
}

}  // namespace
