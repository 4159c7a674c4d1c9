/*
 * Checks the static tests of phone data, which report problems without playing a conversation. For
 * a component, the check registered for its type is run and its entries become lines of severity,
 * field path and message, compared in exact order. Some cases use a lone component; others build a
 * whole rig, because calls stored in buttons, contacts, messages and timeline signals count as
 * well. The last test goes through the scene loader, where an empty reference is already a load
 * error.
 */
#include <gtest/gtest.h>

#include "PhoneScenes.h"
#include "platform/core/CheckContext.h"
#include "platform/story/StoryLoader.h"

using namespace PhoneTest;

namespace {

// "error FIELD: MESSAGE" / "warning FIELD: MESSAGE" for each problem found, in order.
template <class T>
Strings Problems(const T& component) {
    static const std::vector<std::string> scenes = {"Chapter"};
    CheckContext context(scenes);
    const TypeInfo* type = Registry().Find<T>();
    // The expectation reports a missing check but does not stop the function, which is why the
    // next line tests the pointers again before the call.
    EXPECT_TRUE(type && type->check);
    if (type && type->check) type->check(&component, context);
    Strings out;
    for (const auto& entry : context.Entries())
        out.push_back((entry.note      ? "note "
                       : entry.warning ? "warning "
                                       : "error ") +
                      entry.fieldPath + ": " + entry.message);
    return out;
}

TEST(PhoneChecksTest, ConversationBranchesAndReplies) {
    ChatController chat;
    // Branch 0 leads to 1 and 1 back to 0, so both are reachable and the loop between them must
    // not trap the search. The reply to 5 is outside 0..3 and reaches nothing.
    chat.convoBranches = {
        Branch({}, {Reply("a", "a", 1), Reply("b", "b", 5)}), Branch({}, {Reply("c", "c", 0)}),
        Branch({}, {Reply("d", "d", 3)}, true),  // nothing leads here
        Branch({}, {}),                          // only the end branch above names it
    };
    EXPECT_EQ(Problems(chat),
              (Strings{"error convoBranches/0/replies/1/replyBranchIndex: the reply leads to "
                       "branch 5, but convoBranches has branches 0..3",
                       "warning convoBranches/2: no path from branch 0 reaches branch 2: no "
                       "reply of a branch that plays leads to it",
                       "warning convoBranches/3: no path from branch 0 reaches branch 3: no "
                       "reply of a branch that plays leads to it"}));

    ChatController empty;
    // A reply that leads back to its own branch is valid, so a single branch repeating itself
    // gives no problem.
    empty.convoBranches = {Branch({}, {Reply("a", "a", 0)})};
    EXPECT_EQ(Problems(empty), Strings{});
    // Tests the lower limit: with one branch the valid range is 0..0, and -1 lies just below it.
    empty.convoBranches[0].replies[0].replyBranchIndex = -1;
    EXPECT_EQ(Problems(empty), (Strings{"error convoBranches/0/replies/0/replyBranchIndex: the "
                                        "reply leads to branch -1, but convoBranches has "
                                        "branches 0..0"}));
}

TEST(PhoneChecksTest, SceneEventsThatContinueAConversation) {
    Rig r([](Phone& p) {
        p.convos[0]->convoBranches = {Branch({}, {}), Branch({}, {}), Branch({}, {})};
        auto& click = p.footer->AddComponent<Button>()->onClick;
        // This call makes branch 2 reachable although no reply leads there, so no warning for it
        // is expected below.
        click.calls.push_back(CallOf(*p.convos[0], "ContinueChat", Value{2}));
        click.calls.push_back(CallOf(*p.convos[0], "ContinueChat", Value{9}));
        // The call targets the second chat. It must not count for the first one, whose branch 1
        // therefore stays unreachable and gets a warning.
        click.calls.push_back(CallOf(*p.convos[1], "ContinueChat", Value{1}));  // another chat
    });
    // The path ends in /1 because calls are numbered from 0 and the call with 9 is the second on
    // the button.
    EXPECT_EQ(Problems(*r.p.convos[0]),
              (Strings{"error convoBranches: Phone/Screens/Footer (Button onClick/1) calls "
                       "ContinueChat(9), but convoBranches has branches 0..2",
                       "warning convoBranches/1: no path from branch 0 reaches branch 1: no "
                       "reply of a branch that plays leads to it"}));
}

TEST(PhoneChecksTest, OpenChatScreenNumbersOutsideChatScreens) {
    Rig r([](Phone& p) {
        PhoneController& phone = *p.controller;
        auto user = User("Ana", UserStatus::Offline);
        // The rig has two chats, numbers 0 and 1, so 2 is the first value past the end.
        user.clickEvent.calls.push_back(CallOf(phone, "OpenChatScreen", Value{2}));
        p.chatList->users = {user};
        auto& click = p.footer->AddComponent<Button>()->onClick;
        // A valid number, placed before the bad one so that the reported index, onClick/1, shows
        // that the right call was found.
        click.calls.push_back(CallOf(phone, "OpenChatScreen", Value{1}));
        click.calls.push_back(CallOf(phone, "OpenChatScreen", Value{-1}));
        // A call of another method on the same phone carries no chat number and must not be
        // reported.
        click.calls.push_back(CallOf(phone, "OpenMyAccountScreen"));
        auto link = Message("link");
        link.OnClickEvent.calls.push_back(CallOf(phone, "OpenChatScreen", Value{5}));
        p.convos[1]->convoBranches = {Branch({link}, {})};
        // The new track goes into a copy, which then takes the place of the asset the timeline had
        // before.
        auto timeline = std::make_shared<TimelineAsset>(*p.timeline->timeline);
        TimelineTrack track;
        track.type = TimelineTrackType::Signal;
        track.signals.push_back({3, CallOf(phone, "OpenChatScreen", Value{3})});
        timeline->tracks.push_back(track);
        p.timeline->timeline = timeline;
    });
    // In sibling order: the phone has raised its chat list at start.
    const std::string tail = "but chatScreens has chat numbers 0..1";
    // Four places are searched: a timeline signal, a message's click event, a contact's click
    // event and a button. Each line names the object, the component and the path within it.
    EXPECT_EQ(Problems(*r.p.controller),
              (Strings{"error chatScreens: Director (Timeline timeline/tracks/0/signals/0) calls "
                       "OpenChatScreen(3), " +
                           tail,
                       "error chatScreens: Phone/Screens/Chat1 (VEL.Phone.ChatController "
                       "convoBranches/0/messages/0/OnClickEvent/0) calls OpenChatScreen(5), " +
                           tail,
                       "error chatScreens: Phone/Screens/ChatList (VEL.Phone.ChatListScreen "
                       "users/0/clickEvent/0) calls OpenChatScreen(2), " +
                           tail,
                       "error chatScreens: Phone/Screens/Footer (Button onClick/1) calls "
                       "OpenChatScreen(-1), " +
                           tail}));

    // A phone of chats only: every optional part left out is noted, with what then does
    // nothing; a start screen that is left out is an error.
    PhoneController bare;
    const std::string nothing = " will do nothing but write an error line";
    // The notes also state the order: four screens, then the notification. The next step relies on
    // it, as sign-up is entry 2.
    EXPECT_EQ(
        Problems(bare),
        (Strings{"note myAccountScreen: not set: OpenMyAccountScreen and "
                 "CloseMyAccountScreen" +
                     nothing,
                 "note appMarketScreen: not set: OpenAppMarketScreen and "
                 "CloseAppMarketScreen" +
                     nothing,
                 "note signUpScreen: not set: OpenSignUpScreen and CloseSignUpScreen" + nothing,
                 "note newAccountScreen: not set: OpenNewAccountScreen and "
                 "CloseNewAccountScreen" +
                     nothing,
                 "note notification: not set: the phone shows no notification banner"}));
    // Making the missing screen the start screen turns its note into an error, since the phone
    // would open it first.
    bare.startScreen = PhoneController::Screens::SignUpScreen;
    EXPECT_EQ(Problems(bare)[2], "error signUpScreen: is empty, but startScreen opens it first");
}

}  // namespace

namespace {

// A reference a run uses in every run is a load error when it is left empty (or an entry of
// such a list is), located at the field and naming it.
TEST(PhoneChecksTest, EmptyReferencesEveryRunUsesAreLoadErrors) {
    // The audio source is component 0 and the phone controller component 1, which is why the
    // locations below contain components/1. The list has one entry, and that entry is null.
    const char* scene = R"({ "objects": [
        { "name": "Phone", "components": [
            { "type": "AudioSource" },
            { "type": "VEL.Phone.PhoneController", "chatScreens": [ null ] } ] } ] })";
    Strings found;
    // Warnings are left out, so the comparison covers just the problems that stop the scene from
    // loading.
    for (const Platform::Problem& p : Platform::CheckSceneBytes(scene, Registry()))
        if (!p.warning) found.push_back(p.location + ": " + p.message);
    // The chat list is reported at its field, the empty chat at its index within the list. The
    // optional screens are missing too, but give no error here.
    EXPECT_EQ(found, (Strings{"/objects/0/components/1/chatListScreen: 'chatListScreen' is "
                              "empty, but VEL.Phone.PhoneController uses it in every run",
                              "/objects/0/components/1/chatScreens/0: 'chatScreens' entry 0 is "
                              "empty, but VEL.Phone.PhoneController uses it in every run"}));
}

}  // namespace
