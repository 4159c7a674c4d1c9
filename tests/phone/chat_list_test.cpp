/*
 * Checks how the chat list turns its contacts into rows under status headings, and how the
 * notification banner announces a contact and closes itself. The list is built when the rig
 * starts, from users set in the rig's callback, and can grow later through AddUser. A contact's
 * click event is shared by its row and its banner, so the tests click both and compare the
 * animations in the trace. The last test drives the banner directly, without the list.
 */
#include <gtest/gtest.h>

#include "PhoneScenes.h"

using namespace PhoneTest;

namespace {

const Color kOnline{0, 1, 0, 1};
const Color kOffline{1, 0, 0, 1};
// A grey that matches neither status colour, so a status image that still has it was left
// untouched.
const Color kTemplate{0.5f, 0.5f, 0.5f, 1};

// Each row of the list: "# Online" for a heading, else "name status".
Strings Rows(const ChatListScreen& list) {
    Strings rows;
    const GameObject& holder = *list.chatListHolder;
    for (size_t i = 0; i < holder.ChildCount(); ++i) {
        const GameObject& row = *holder.Child(i);
        // Rows due for destruction still count as children, and reading them would mix the old
        // list with the new one.
        if (row.IsPendingDestroy()) continue;
        if (auto* entry = row.GetComponent<ChatListEntryController>())
            rows.push_back(entry->profileNameText->text + " " + entry->statusText->text);
        else
            rows.push_back("# " + row.GetComponentInChildren<Text>()->text);
    }
    return rows;
}

ChatListEntryController& Row(const ChatListScreen& list, size_t index) {
    return *list.chatListHolder->Child(index)->GetComponent<ChatListEntryController>();
}

// Picks out the log lines written when a banner is shown; the number at their end is the display
// time in seconds.
Strings Banners(const Rig& r) {
    Strings out;
    for (const auto& l : r.Lines("log"))
        if (l.rfind("Animating Notification - ", 0) == 0) out.push_back(l);
    return out;
}

TEST(ChatListTest, OnlineContactsFirstAndABannerForTheFirstOne) {
    Rig r([](Phone& p) {
        auto ana = User("Ana", UserStatus::Online);
        ana.userPicture = Picture("ana.png");
        ana.clickEvent.calls.push_back(CallOf(*p.controller, "OpenChatScreen", Value{1}));
        // Dee's status value 5 is neither online nor offline, so she must appear in neither group
        // below.
        p.chatList->users = {ana, User("Ben", UserStatus::Offline), User("Cy", UserStatus::Online),
                             User("Dee", static_cast<UserStatus>(5)),
                             User("Eve", UserStatus::Offline)};
        p.chatList->offlineUserClickEvent.calls.push_back(
            CallOf(*p.controller, "OpenSignUpScreen"));
    });
    ChatListScreen& list = *r.p.chatList;
    // Each group keeps the order of the users list: Cy follows Ana although Ben stands between
    // them there.
    EXPECT_EQ(Rows(list), (Strings{"# Online", "Ana Online", "Cy Online", "# Offline",
                                   "Ben Offline", "Eve Offline"}));
    EXPECT_EQ(Row(list, 1).profileImage->sprite->fileName, "ana.png");
    EXPECT_EQ(Row(list, 2).profileImage->sprite->fileName, "default.png");  // no picture given
    EXPECT_EQ(Row(list, 1).statusImage->color, kOnline);
    EXPECT_EQ(Row(list, 4).statusImage->color, kOffline);
    EXPECT_EQ(r.p.notification->notificationText->text, "Ana is online. Tap to chat!");
    EXPECT_EQ(Banners(r), Strings{"Animating Notification - 5"});

    // The banner opens at once and closes 5 s later.
    const double shown = r.TimeOf("anim", "Phone/Screens/Notification Open");
    EXPECT_GE(shown, 0);
    // The extra 0.1 s makes sure that the closing frame is part of the run; the next line allows
    // one frame of deviation.
    r.driver.RunFor(5.1);
    EXPECT_NEAR(r.TimeOf("anim", "Phone/Screens/Notification Close", shown) - shown, 5, 1.0 / 60);

    // The row, the banner and the contact do the same; offline rows share one event.
    r.ClearTrace();
    list.chatListHolder->Child(1)->GetComponent<Button>()->onClick.Invoke();
    r.p.notification->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(r.Lines("anim"), (Strings{"Phone/Screens/Chat1 Show", "Phone/Screens/Chat1 Show"}));
    // The sign-up screen is switched off first, so that finding it active afterwards can be put
    // down to the click.
    r.p.signUp->SetActive(false);
    // Child 5 is Eve: heading 0, Ana 1, Cy 2, heading 3, Ben 4, Eve 5. She has no event of her
    // own, so the shared offline event runs.
    list.chatListHolder->Child(5)->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(r.p.signUp->ActiveSelf());
    // Cy is online without an event. The shared event must not be given to online rows.
    EXPECT_EQ(list.chatListHolder->Child(2)->GetComponent<Button>()->onClick.PersistentCallCount(),
              0u);
}

TEST(ChatListTest, NoBannerUnlessTheFirstContactIsOnline) {
    // In the second list Ben comes first and is offline. Cy leads the displayed rows, yet is not
    // announced, because the order of the users list decides.
    const std::vector<std::vector<ChatListScreen::ChatUser>> lists = {
        {}, {User("Ben", UserStatus::Offline), User("Cy", UserStatus::Online)}};
    for (const auto& users : lists) {
        SCOPED_TRACE(users.size());
        Rig r([&](Phone& p) { p.chatList->users = users; });
        EXPECT_TRUE(Banners(r).empty());
        EXPECT_EQ(Rows(*r.p.chatList),
                  users.empty() ? Strings{}
                                : (Strings{"# Online", "Cy Online", "# Offline", "Ben Offline"}));
    }
}

TEST(ChatListTest, AddUserPutsTheContactFirstInItsGroup) {
    for (const UserStatus status : {UserStatus::Online, UserStatus::Offline}) {
        SCOPED_TRACE(static_cast<int>(status));
        Rig r([](Phone& p) {
            p.chatList->users = {User("Ana", UserStatus::Online), User("Ben", UserStatus::Offline)};
        });
        ChatListScreen& list = *r.p.chatList;
        // Ana was announced when the rig started. Her banner must go, or the count below would
        // include it.
        r.ClearTrace();
        Event<> click;
        click.calls.push_back(CallOf(*r.p.controller, "OpenMyAccountScreen"));
        // Unlike contacts set up before the start, this one joins a list that is already on
        // display, so the rows have to be rebuilt or shifted.
        list.AddUser(Picture("new.png"), "Nia", status, click);
        r.driver.Step();
        const bool online = status == UserStatus::Online;
        EXPECT_EQ(
            Rows(list),
            online
                ? (Strings{"# Online", "Nia Online", "Ana Online", "# Offline", "Ben Offline"})
                : (Strings{"# Online", "Ana Online", "# Offline", "Nia Offline", "Ben Offline"}));
        // Only a new first contact that is online is announced; Ana no longer is.
        EXPECT_EQ(Banners(r), online ? Strings{"Animating Notification - 5"} : Strings{});
        if (online) {
            EXPECT_EQ(r.p.notification->notificationText->text, "Nia is online. Tap to chat!");
            r.ClearTrace();
            // The banner must run the event passed to AddUser, here the account screen, and not
            // one kept from Ana.
            r.p.notification->GetComponent<Button>()->onClick.Invoke();
            EXPECT_EQ(r.Lines("anim"), Strings{"Phone/Screens/MyAccount Show"});
        }
    }
}

TEST(ChatListTest, SetDataColoursOnlyTheKnownStatuses) {
    struct Case {
        const char* status;
        Color expected;
    };
    for (const Case& c :
         {Case{"Online", kOnline}, Case{"Offline", kOffline}, Case{"Away", kTemplate}}) {
        SCOPED_TRACE(c.status);
        Rig r([](Phone& p) { p.chatList->users = {User("Ana", UserStatus::Offline)}; });
        // With a single offline contact there is one heading, at child 0, so the contact is row 1.
        ChatListEntryController& row = Row(*r.p.chatList, 1);
        // Building the row already coloured it as offline. Resetting it shows whether SetData
        // colours it again: "Away" has to leave the grey, though its text is still written.
        row.statusImage->color = kTemplate;
        row.SetData(nullptr, "Zed", c.status);
        EXPECT_EQ(row.statusText->text, c.status);
        EXPECT_EQ(row.profileNameText->text, "Zed");
        EXPECT_EQ(row.statusImage->color, c.expected);
    }
}

TEST(NotificationTest, EachShowCountsItsOwnDisplayTime) {
    Rig r;
    NotificationController& banner = *r.p.notification;
    r.ClearTrace();
    EXPECT_EQ(r.p.screens->SiblingIndex(), 0);
    banner.ShowNotification("first", 5, Event<>{});
    EXPECT_EQ(r.p.screens->SiblingIndex(), 1);  // the banner's parent goes to front
    r.driver.RunFor(1);
    const double second = r.e.time();
    // Shown 1 s after the first with 2 s to run, it must close at 3 s on this test's clock. The
    // first request's 5 s would have ended later, within the 6 s run below.
    banner.ShowNotification("second", 2, Event<>{});
    EXPECT_EQ(banner.notificationText->text, "second");
    r.driver.RunFor(6);
    EXPECT_EQ(r.Count("anim", "Phone/Screens/Notification Close"), 1u);
    EXPECT_NEAR(r.TimeOf("anim", "Phone/Screens/Notification Close") - second, 2, 1.0 / 60);

    // The data of the last request, shown again on request; closing ends it at once.
    banner.SetNotificationData("third", 3, Event<>{});
    r.ClearTrace();
    banner.ShowLastNotification();
    EXPECT_EQ(Banners(r), Strings{"Animating Notification - 3"});
    banner.CloseNotification();
    // Runs past the 3 s of the closed banner. A display time still counting would add a second
    // Close line.
    r.driver.RunFor(4);
    EXPECT_EQ(r.Lines("anim"),
              (Strings{"Phone/Screens/Notification Open", "Phone/Screens/Notification Close"}));
}

}  // namespace
