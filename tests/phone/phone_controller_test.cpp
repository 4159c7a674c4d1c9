/*
 * Drives a phone's controller in a headless engine and judges the result by traced lines, active
 * flags and the order of sibling screens, where a later child lies on top. A Rig builds the scene
 * and runs its startup; the callback it accepts changes the Phone before that startup, which is
 * how start screens and absent parts are arranged. The trace keeps growing from construction on,
 * so tests that count the lines of one operation call ClearTrace first. Operations expected to
 * fail run inside Guarded and are then read back from the "error" channel. The PhoneManager test
 * builds its own small scene instead of using a Rig.
 */
#include <gtest/gtest.h>

#include "PhoneScenes.h"
#include "phone/PhoneManager.h"

using namespace PhoneTest;
using VEL::Phone::PhoneManager;

namespace {

using Screens = PhoneController::Screens;

// Keeps the order of the input, so callers can compare sequences and not just membership. The size
// test has to come first: for a line shorter than the suffix, the unsigned subtraction would wrap
// and compare would throw.
Strings WithSuffix(const Strings& lines, const std::string& suffix) {
    Strings out;
    for (const auto& l : lines)
        if (l.size() >= suffix.size() &&
            l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l);
    return out;
}

// Counts over the trace since construction or the last ClearTrace. rfind with position 0 can match
// only at the start of a line, so the text appearing further along is not counted.
size_t NotificationsShown(const Rig& r) {
    size_t n = 0;
    for (const auto& l : r.Lines("log")) n += l.rfind("Animating Notification - ", 0) == 0;
    return n;
}

// Startup closes the screens before it opens one, so the chat list appears twice in "anim": first
// closed, then shown. SignUp and NewAccount have no lines there because they are switched through
// their active flag, not an animator.
TEST(PhoneControllerTest, StartsWithEveryScreenClosedThenTheChatListOnTop) {
    Rig r;
    EXPECT_EQ(r.Lines("log"),
              (Strings{"Hiding Start Screen", "Hiding Start Screen", "Calling show start screen",
                       "Calling show chatlist screen"}));
    EXPECT_EQ(r.Lines("anim"),
              (Strings{"Phone/Screens/ChatList Close", "Phone/Screens/MyAccount Close",
                       "Phone/Screens/AppMarket Close", "Phone/Screens/Chat0 Close",
                       "Phone/Screens/Chat1 Close", "Phone/Screens/ChatList Show"}));
    EXPECT_FALSE(r.p.signUp->ActiveSelf());
    EXPECT_FALSE(r.p.newAccount->ActiveSelf());
    EXPECT_TRUE(r.p.footer->ActiveSelf());
    // The chat list, then the popup just above it, the footer and the notification on top.
    EXPECT_EQ(Rig::Children(*r.p.screens),
              (Strings{"MyAccount", "SignUp", "NewAccount", "Chat0", "Chat1", "AppMarket",
                       "ChatList", "OfflinePopup", "Footer", "Notification"}));
    // The animators take up their Close and Show requests in a frame, so the state names are read
    // after one step.
    r.driver.Step();
    EXPECT_EQ(r.p.chatList->ScreenAnimator()->CurrentStateName(), "Shown");
    EXPECT_EQ(r.p.account->ScreenAnimator()->CurrentStateName(), "Hidden");
}

// Runs startup once per start value. Values 2 and 7 still show the chat list but log no "Calling
// show ..." line for it, and 7 stands for a value without a start screen of its own.
TEST(PhoneControllerTest, StartScreens) {
    struct Case {
        int startScreen;
        Strings logs;  // after the chat screens' "Hiding Start Screen"
        Strings shows;
        bool footerActive, signUpActive, firstHandOverShowsBanner;
    };
    const Case cases[] = {
        {0,
         {"Calling show start screen", "Calling show chatlist screen"},
         {"Phone/Screens/ChatList Show"},
         true,
         false,
         true},
        {1,
         {"Calling show start screen", "Calling show myaccount screen"},
         {"Phone/Screens/MyAccount Show"},
         false,
         false,
         true},
        {2, {"Calling show start screen"}, {"Phone/Screens/ChatList Show"}, false, true, false},
        {7, {"Calling show start screen"}, {"Phone/Screens/ChatList Show"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startScreen);
        Rig r([&](Phone& p) {
            p.controller->startScreen = static_cast<Screens>(c.startScreen);
            // The footer begins switched off, so finding it active proves that startup turned it
            // on, which happens for start screen 0 alone.
            p.footer->SetActive(false);
        });
        Strings logs = r.Lines("log");
        // Drops the two lines logged while the two chat screens were closed. They are the same for
        // each start value, so the table leaves them out.
        logs.erase(logs.begin(), logs.begin() + 2);
        EXPECT_EQ(logs, c.logs);
        EXPECT_EQ(WithSuffix(r.Lines("anim"), " Show"), c.shows);
        EXPECT_EQ(r.p.footer->ActiveSelf(), c.footerActive);
        EXPECT_EQ(r.p.signUp->ActiveSelf(), c.signUpActive);
        // The sign-up screen comes up with the popup and the notification above it. The footer is
        // not among the last three children, so it lies beneath.
        if (c.startScreen == 2) {
            const Strings order = Rig::Children(*r.p.screens);
            EXPECT_EQ(Strings(order.end() - 3, order.end()),
                      (Strings{"SignUp", "OfflinePopup", "Notification"}));
        }
        // The second call checks that the banner is not repeated: one line is expected, not two.
        // With start screen 2 there is no banner at all, yet the flag below is still set, so the
        // flag means that the first hand-over has happened rather than that a banner was seen.
        r.p.controller->SetInteractibility(true);
        r.p.controller->SetInteractibility(true);
        EXPECT_EQ(NotificationsShown(r), c.firstHandOverShowsBanner ? 1u : 0u);
        EXPECT_TRUE(r.p.controller->InitialNotificationShown());
    }
}

// Only a call with true may use up the first notification. If false set the flag, the banner would
// be lost for the later hand-over.
TEST(PhoneControllerTest, SetInteractibilityFalseHasNoEffect) {
    Rig r;
    r.p.controller->SetInteractibility(false);
    EXPECT_FALSE(r.p.controller->InitialNotificationShown());
    EXPECT_EQ(NotificationsShown(r), 0u);
}

// Each step works on the sibling order left by the one before, so the expected lists depend on the
// sequence of calls. The trace is cleared first to keep startup's own Show line out of the
// comparison.
TEST(PhoneControllerTest, OpenOperationsRaiseTheScreenThenThePopup) {
    Rig r;
    PhoneController& phone = *r.p.controller;
    r.ClearTrace();
    phone.OpenMyAccountScreen();
    EXPECT_EQ(Rig::Children(*r.p.screens),
              (Strings{"SignUp", "NewAccount", "Chat0", "Chat1", "AppMarket", "ChatList",
                       "MyAccount", "OfflinePopup", "Footer", "Notification"}));
    // Neither of these two opens raises the footer. It keeps its place after MyAccount, and
    // AppMarket and then SignUp land above it, while popup and notification move to the end again.
    phone.OpenAppMarketScreen();
    phone.OpenSignUpScreen();
    EXPECT_TRUE(r.p.signUp->ActiveSelf());
    EXPECT_EQ(Rig::Children(*r.p.screens),
              (Strings{"NewAccount", "Chat0", "Chat1", "ChatList", "MyAccount", "Footer",
                       "AppMarket", "SignUp", "OfflinePopup", "Notification"}));
    // A chat screen raises itself and then the popup, so the notification that was last drops to
    // third from the end.
    phone.OpenChatScreen(1);
    const Strings order = Rig::Children(*r.p.screens);
    EXPECT_EQ(Strings(order.end() - 3, order.end()),
              (Strings{"Notification", "Chat1", "OfflinePopup"}));  // notification not raised
    phone.OpenChatListScreen();
    // Counts everything since ClearTrace: the four earlier opens and this one together produce a
    // single notification line.
    EXPECT_EQ(NotificationsShown(r), 1u);
    // Four lines for five opens, because the sign-up screen is activated without an animation.
    EXPECT_EQ(WithSuffix(r.Lines("anim"), " Show"),
              (Strings{"Phone/Screens/MyAccount Show", "Phone/Screens/AppMarket Show",
                       "Phone/Screens/Chat1 Show", "Phone/Screens/ChatList Show"}));

    // Closing touches only the screen itself.
    r.ClearTrace();
    const Strings before = Rig::Children(*r.p.screens);
    phone.CloseChatListScreen();
    phone.CloseMyAccountScreen();
    phone.CloseAppMarketScreen();
    phone.CloseSignUpScreen();
    // The new-account screen is inactive after startup, so it is opened first to give the close
    // something to undo. Neither call adds an "anim" line.
    phone.OpenNewAccountScreen();
    phone.CloseNewAccountScreen();
    EXPECT_FALSE(r.p.signUp->ActiveSelf());
    EXPECT_FALSE(r.p.newAccount->ActiveSelf());
    EXPECT_EQ(r.Lines("anim"),
              (Strings{"Phone/Screens/ChatList Close", "Phone/Screens/MyAccount Close",
                       "Phone/Screens/AppMarket Close"}));
}

// The flag must be cleared in the callback, since startup already orders the screens. ChatList
// stays the first child although startup shows it, and the four opens below must leave exactly the
// same list.
TEST(PhoneControllerTest, WithoutAlwaysAtFrontOnlyFooterAndNotificationMove) {
    Rig r([](Phone& p) { p.controller->alwaysOpenScreenAtFront = false; });
    EXPECT_EQ(Rig::Children(*r.p.screens),
              (Strings{"ChatList", "MyAccount", "SignUp", "NewAccount", "Chat0", "Chat1",
                       "AppMarket", "OfflinePopup", "Footer", "Notification"}));
    r.p.controller->OpenSignUpScreen();
    r.p.controller->OpenChatScreen(0);
    r.p.controller->OpenAppMarketScreen();
    r.p.controller->OpenMyAccountScreen();
    EXPECT_EQ(Rig::Children(*r.p.screens),
              (Strings{"ChatList", "MyAccount", "SignUp", "NewAccount", "Chat0", "Chat1",
                       "AppMarket", "OfflinePopup", "Footer", "Notification"}));
}

// The conversation gets a branch with one message so that starting it leaves a countable log line.
TEST(PhoneControllerTest, ChatScreensOpenTheirConversationOnceAndCloseByIdentity) {
    Rig r([](Phone& p) { p.convos[0]->convoBranches = {Branch({Message("Hi")}, {})}; });
    PhoneController& phone = *r.p.controller;
    r.ClearTrace();
    phone.OpenChatScreen(0);
    phone.CloseScreen(r.p.chats[0]);
    phone.OpenChatScreen(0);
    // Two opens and one close: the screen is shown twice and hidden once, but the branch runs
    // once. Reopening a chat must not play its conversation again from the start.
    EXPECT_EQ(r.Count("anim", "Phone/Screens/Chat0 Show"), 2u);
    EXPECT_EQ(r.Count("log", "Animate Chat Branch running (Branch Index 0) ->"), 1u);
    EXPECT_EQ(r.Count("log", "Hiding Start Screen"), 1u);
    EXPECT_EQ(r.Count("log", "Showing Start Screen"), 2u);

    // A chat screen that is not the phone's, and none at all: nothing happens.
    r.ClearTrace();
    // The screen is made active before it is removed from chatScreens, so being inactive cannot be
    // the reason that CloseScreen leaves it alone. What counts is whether the pointer is one of
    // the phone's own screens.
    r.p.chats[1]->gameObject().SetActive(true);
    phone.chatScreens.pop_back();
    phone.CloseScreen(r.p.chats[1]);
    phone.CloseScreen(nullptr);
    EXPECT_TRUE(r.Lines("anim").empty());

    // A chat number outside chatScreens: one error line, nothing opens.
    r.Guarded([&] { phone.OpenChatScreen(3); });
    const Strings errors = r.Lines("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("index 3 is outside chatScreens (1 entry)"), std::string::npos);
    EXPECT_TRUE(r.Lines("anim").empty());
}

// The audio list is compared without clearing the trace, so this also requires that startup plays
// no sound.
TEST(PhoneControllerTest, ClickAudioAndEndOfConversation) {
    Rig r;
    r.p.controller->PlayButtonClickAudio();
    EXPECT_EQ(r.Lines("audio"), Strings{"play Phone click.wav"});

    // The phone hands control back through the interaction that registered with it.
    EXPECT_EQ(r.p.controller->InteractionController(), r.p.interaction);
    // The interaction is started first so that ending the conversation has a visible effect:
    // Interactable goes from true to false and the control panel is enabled again.
    r.p.interaction->StartInteraction();
    EXPECT_TRUE(r.p.interaction->Interactable());
    r.p.controller->EndPhoneConversation();
    EXPECT_FALSE(r.p.interaction->Interactable());
    EXPECT_TRUE(ComicControlPanel::reference->IsControlEnabled());
    // A phone that no interaction holds says what should have given it one.
    r.p.controller->SetInteractionObject(nullptr);
    // Cleared after the interaction is detached, so the single error counted below belongs to
    // EndPhoneConversation.
    r.ClearTrace();
    r.Guarded([&] { r.p.controller->EndPhoneConversation(); });
    const Strings errors = r.Lines("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("EndPhoneConversation: no interaction holds the phone "
                             "(interactionController is set when a "
                             "VEL.Interactables.InteractionPhone"),
              std::string::npos)
        << errors[0];
}

// The new-account flag chooses between two layouts: the new-account screen alone, or the chat list
// with the footer. MyAccount and Chat end inactive in both.
TEST(PhoneManagerTest, SwitchesTheScreensAtStart) {
    for (const bool newAccount : {false, true}) {
        SCOPED_TRACE(newAccount);
        Engine e(Registry());
        HeadlessDriver driver(e);
        // The flag is captured by value, so the scene builder does not depend on the loop variable
        // when the engine runs it.
        e.catalogue().Add("Phone", [newAccount](Engine& en) {
            auto* manager = en.CreateObject("Manager")->AddComponent<PhoneManager>();
            manager->showNewAccountAtStart = newAccount;
            manager->newAccountScreen = en.CreateObject("NewAccount");
            manager->myAccountScreen = en.CreateObject("MyAccount");
            manager->chatListScreen = en.CreateObject("ChatList");
            manager->chatScreen = en.CreateObject("Chat");
            manager->modeFooter = en.CreateObject("Footer");
            // These three objects start in the opposite of the state expected at the end. With
            // newAccount true, for instance, NewAccount starts inactive and ChatList and Footer
            // active, so a manager that did nothing would fail.
            manager->newAccountScreen->SetActive(!newAccount);
            manager->chatListScreen->SetActive(newAccount);
            manager->modeFooter->SetActive(newAccount);
        });
        e.LoadSceneNow("Phone");
        driver.Step();
        EXPECT_EQ(e.FindByPath("NewAccount")->ActiveSelf(), newAccount);
        EXPECT_FALSE(e.FindByPath("MyAccount")->ActiveSelf());
        EXPECT_FALSE(e.FindByPath("Chat")->ActiveSelf());
        EXPECT_EQ(e.FindByPath("ChatList")->ActiveSelf(), !newAccount);
        EXPECT_EQ(e.FindByPath("Footer")->ActiveSelf(), !newAccount);
    }
}

}  // namespace

namespace {

// A phone of chats only: no account, sign-up, new-account or app-market screen, no footer,
// popup or notification. It starts and plays; an operation on an absent screen writes one
// error line naming the field and does nothing else.
TEST(PhoneControllerTest, APhoneOfChatsOnlyPlaysAndNamesWhatAnOperationLacks) {
    // The fields are emptied before startup, so startup itself has to pass over them. Compared
    // with a full phone, the MyAccount and AppMarket Close lines are gone and the rest keeps its
    // order.
    Rig r([](Phone& p) {
        PhoneController& c = *p.controller;
        c.myAccountScreen = {};
        c.signUpScreen = {};
        c.newAccountScreen = {};
        c.appMarketScreen = {};
        c.footer = {};
        c.userOfflinePopup = {};
        c.notification = {};
    });
    EXPECT_EQ(r.Lines("error"), Strings{});
    EXPECT_EQ(r.Lines("anim"),
              (Strings{"Phone/Screens/ChatList Close", "Phone/Screens/Chat0 Close",
                       "Phone/Screens/Chat1 Close", "Phone/Screens/ChatList Show"}));
    PhoneController& phone = *r.p.controller;
    r.ClearTrace();
    // Both calls would normally involve the notification, and opening the chat list also the popup
    // and footer. Missing extras are passed over silently; an error is due only when the screen an
    // operation is about is missing.
    phone.SetInteractibility(true);
    phone.OpenChatListScreen();
    EXPECT_EQ(r.Lines("error"), Strings{});

    r.ClearTrace();
    // One open and one close, called through member pointers, show that both kinds report the
    // operation's own name along with the empty field.
    for (auto op : {&PhoneController::OpenAppMarketScreen, &PhoneController::CloseSignUpScreen})
        r.Guarded([&] { (phone.*op)(); });
    EXPECT_EQ(r.Lines("error"),
              (Strings{"VEL.Phone.PhoneController on 'Phone': OpenAppMarketScreen needs "
                       "'appMarketScreen', which this phone leaves out",
                       "VEL.Phone.PhoneController on 'Phone': CloseSignUpScreen needs "
                       "'signUpScreen', which this phone leaves out"}));
}

}  // namespace
