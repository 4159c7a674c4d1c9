/*
 * Checks the app market screen in two ways: the installation run over its full time, and the
 * contact that closing the market hands to the chat list. A rig builds the phone, its driver moves
 * the clock, and a trace records log and animation lines. The second test runs a table of cases
 * through one sequence, then closes again to show that the contact is added once.
 */
#include <gtest/gtest.h>

#include "PhoneScenes.h"

using namespace PhoneTest;

namespace {

Strings RowNames(const ChatListScreen& list) {
    Strings names;
    const GameObject& holder = *list.chatListHolder;
    for (size_t i = 0; i < holder.ChildCount(); ++i) {
        // A rebuilt list can still hold old rows that wait for destruction, and counting them
        // would show contacts twice.
        if (holder.Child(i)->IsPendingDestroy()) continue;
        auto* entry = holder.Child(i)->GetComponent<ChatListEntryController>();
        names.push_back(entry ? entry->profileNameText->text
                              : "# " + holder.Child(i)->GetComponentInChildren<Text>()->text);
    }
    return names;
}

TEST(AppMarketTest, TheBarFillsOverTheInstallationTimeThenTheAppIsInstalled) {
    Rig r;
    AppMarketScreen& market = *r.p.market;
    EXPECT_TRUE(market.installButton->ActiveSelf());
    EXPECT_FALSE(market.installingHolder->ActiveSelf());
    EXPECT_FALSE(market.installedHolder->ActiveSelf());
    EXPECT_FALSE(market.installationCompletePopup->ActiveSelf());

    market.InstallButtonClick();
    const double started = r.e.time();
    EXPECT_FALSE(market.installButton->ActiveSelf());
    EXPECT_TRUE(market.installingHolder->ActiveSelf());
    // Half the bar after 5 s means a full time of 10 s: 5 / 10 = 0.5.
    r.driver.RunUntil(started + 5);
    EXPECT_NEAR(market.progressFillImage->fillAmount, 0.5, 0.01);
    EXPECT_FALSE(market.installedHolder->ActiveSelf());

    r.driver.RunUntil(started + 9.9);
    EXPECT_LT(market.progressFillImage->fillAmount, 1);
    // The extra 0.05 s leaves room for the frame that crosses the 10 s mark, while 9.9 s above
    // must still read below 1.
    r.driver.RunUntil(started + 10.05);
    EXPECT_EQ(market.progressFillImage->fillAmount, 1);
    EXPECT_FALSE(market.installingHolder->ActiveSelf());
    EXPECT_TRUE(market.installedHolder->ActiveSelf());
    EXPECT_TRUE(market.installationCompletePopup->ActiveSelf());
}

TEST(AppMarketTest, TheFirstCloseAddsTheNewContact) {
    struct Case {
        const char* name;
        bool addUser;
        UserStatus status;
        bool installFirst;
        Strings rows;
        bool banner;
    };
    const Case cases[] = {
        {"online",
         true,
         UserStatus::Online,
         false,
         {"# Online", "Mara", "Ana", "# Offline", "Ben"},
         true},
        {"offline",
         true,
         UserStatus::Offline,
         false,
         {"# Online", "Ana", "# Offline", "Mara", "Ben"},
         false},
        {"while installing",
         true,
         UserStatus::Online,
         true,
         {"# Online", "Mara", "Ana", "# Offline", "Ben"},
         true},
        {"no new user",
         false,
         UserStatus::Online,
         false,
         {"# Online", "Ana", "# Offline", "Ben"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r([&](Phone& p) {
            p.chatList->users = {User("Ana", UserStatus::Online), User("Ben", UserStatus::Offline)};
            p.market->addNewUserOnMarketClose = c.addUser;
            p.market->userStatus = c.status;
            p.market->userClickEvent.calls.push_back(
                CallOf(*p.controller, "OpenChatScreen", Value{0}));
        });
        AppMarketScreen& market = *r.p.market;
        r.p.controller->OpenAppMarketScreen();
        if (c.installFirst) market.InstallButtonClick();
        // Ana is online and first in the list, so the phone already announced her at start.
        // Without clearing, her banner would be counted with Mara's below.
        r.ClearTrace();
        market.CloseAppMarket();
        r.driver.Step();
        EXPECT_EQ(RowNames(*r.p.chatList), c.rows);
        // Mara is announced when she becomes the first contact online. As an offline contact she
        // goes behind Ana, so no banner follows.
        EXPECT_EQ(r.Count("log", "Animating Notification - 5"), c.banner ? 1u : 0u);
        EXPECT_EQ(r.Count("anim", "Phone/Screens/AppMarket Close"), 1u);
        if (c.banner) {
            EXPECT_EQ(r.p.notification->notificationText->text, "Mara is online. Tap to chat!");
            // The banner carries the event given to the market for the new contact, so a click on
            // it must open chat 0.
            r.p.notification->GetComponent<Button>()->onClick.Invoke();
            EXPECT_EQ(r.Count("anim", "Phone/Screens/Chat0 Show"), 1u);
        }

        // Later closes do nothing at all; the phone can still hide the market.
        r.ClearTrace();
        market.CloseAppMarket();
        r.driver.Step();
        EXPECT_EQ(RowNames(*r.p.chatList), c.rows);
        EXPECT_TRUE(r.Lines("anim").empty());
        r.p.controller->CloseAppMarketScreen();
        EXPECT_EQ(r.Lines("anim"), Strings{"Phone/Screens/AppMarket Close"});
        // Closing does not cancel an installation in progress: hardly any time has passed, so the
        // bar's holder is still active.
        if (c.installFirst) {
            EXPECT_TRUE(market.installingHolder->ActiveSelf());
        }
    }
}

}  // namespace
