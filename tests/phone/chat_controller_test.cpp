/*
 * Plays conversations of the first chat on a simulated clock and compares bubbles, sounds, log
 * lines and indicators with the branch data. A conversation runs through the messages of a branch,
 * each with a pause, a typing sound and a bubble, then offers replies, ends the interaction or
 * rests. The waits vary within ranges, so the tests step until a trace line or state appears and
 * check intervals instead of exact times. The interaction must be started before a chat is opened
 * wherever a test looks for its end.
 */
#include <gtest/gtest.h>

#include "PhoneScenes.h"

using namespace PhoneTest;

namespace {

// One frame of the simulated clock. A wait can end only on a frame, so the upper limits below
// allow for this much delay.
constexpr double kFrame = 1.0 / 60;
const Color kReceive{0.1f, 0.2f, 0.3f, 1};
const Color kSend{0.9f, 0.8f, 0.7f, 1};

// Steps until `done` holds (true) or `seconds` have passed (false).
template <class F>
bool StepUntil(Rig& r, F done, double seconds = 60) {
    const double end = r.e.time() + seconds;
    while (r.e.time() < end) {
        // The step comes before the test, so at least one frame passes even if the condition
        // already holds.
        r.driver.Step();
        if (done()) return true;
    }
    return false;
}

bool Logged(const Rig& r, const std::string& text) {
    return r.Count("log", text) > 0;
}

// Times of the audio lines of chat 0 that play `clip`.
std::vector<double> Plays(const Rig& r, const std::string& clip) {
    std::vector<double> times;
    for (const auto& line : r.e.trace().Lines())
        if (line.kind == "audio" && line.text == "play Phone/Screens/Chat0 " + clip)
            times.push_back(line.time);
    return times;
}

// Copies the value so that it is evaluated once, though compared twice. The 1e-6 takes up rounding
// at both limits, and the loop form lets the macro stand as one statement.
#define EXPECT_WITHIN(value, lo, hi) \
    do {                             \
        const double v_ = (value);   \
        EXPECT_GE(v_, (lo)-1e-6);    \
        EXPECT_LT(v_, (hi) + 1e-6);  \
    } while (0)

// The first chat, in the colour settings: three messages (small, picture, large) with two
// replies, "Yes" to the end branch "Great" and "No" to the end branch "Bye".
void ThreeBranchChat(Phone& p) {
    ChatController& chat = *p.convos[0];
    chat.useColorSettings = true;
    chat.msgReceiveColor = kReceive;
    chat.msgSendColor = kSend;
    // The text is there to show that a picture bubble does not display it: the labels checked
    // later read "caption" in its place.
    auto picture = Message("ignored", BubbleType::Picture);
    picture.chatPic = Picture("cat.png");
    chat.convoBranches = {
        Branch({Message("Hi there"), picture, Message("A long story", BubbleType::Large)},
               {Reply("Yes", "Yes, I am here", 1), Reply("No", "No, go away", 2)}),
        Branch({Message("Great", BubbleType::Medium)}, {}, true),
        Branch({Message("Bye")}, {}, true),
    };
}

TEST(ChatControllerTest, PlaysBranchesThroughRepliesToTheEndBranch) {
    Rig r(ThreeBranchChat);
    ChatController& chat = *r.p.convos[0];
    GameObject& holder = *chat.msgBubbleHolder;
    r.p.interaction->StartInteraction();
    // The log is compared line by line below, so the lines written during start and hand-over have
    // to go first.
    r.ClearTrace();
    r.p.controller->OpenChatScreen(0);
    const double opened = r.e.time();
    EXPECT_EQ(r.Lines("log"),
              (Strings{"Showing Start Screen", "Animate Chat Branch running (Branch Index 0) ->",
                       "Messegaes Length - 3", "Replies Length - 2"}));

    // The typing indicator shows exactly from each typing sound to the bubble's sound.
    std::vector<std::pair<double, bool>> typing;
    // Samples the indicator after every step, so the check below sees each frame up to the reply
    // offer and not just a few moments.
    ASSERT_TRUE(StepUntil(r, [&] {
        typing.emplace_back(r.e.time(), chat.typingIndicator->ActiveSelf());
        return Logged(r, "Displaying reply options");
    }));
    const auto typed = Plays(r, "typing.wav");
    const auto received = Plays(r, "receive.wav");
    ASSERT_EQ(typed.size(), 3u);
    ASSERT_EQ(received.size(), 3u);
    for (const auto& [t, active] : typing) {
        bool inside = false;
        // The interval is half open: on the frame of the typing sound the indicator is already on,
        // and on the frame of the bubble's sound it is already off.
        for (size_t i = 0; i < 3; ++i) inside = inside || (t >= typed[i] && t < received[i]);
        EXPECT_EQ(active, inside) << "at " << t;
    }
    // Pause 1.5..3 s before each message (after one frame), typing by size: Small 1..2,
    // Picture the medium 3..4, Large 5..6.
    EXPECT_WITHIN(typed[0] - opened, 1.5, 3 + kFrame);
    // Later pauses begin one frame after the previous bubble, which moves both limits: 1.5 + 1/60
    // is about 1.517 s and 3 + 2/60 about 3.033 s. The first pause counts straight from opening
    // the chat and lacks that extra frame in its lower limit.
    EXPECT_WITHIN(typed[1] - received[0], 1.5 + kFrame, 3 + 2 * kFrame);
    EXPECT_WITHIN(typed[2] - received[1], 1.5 + kFrame, 3 + 2 * kFrame);
    EXPECT_WITHIN(received[0] - typed[0], 1, 2 + kFrame);
    EXPECT_WITHIN(received[1] - typed[1], 3, 4 + kFrame);
    EXPECT_WITHIN(received[2] - typed[2], 5, 6 + kFrame);

    // The indicators are children of the same holder as the bubbles. The typing one stands before
    // the last bubble it announced, and the reply one comes after everything.
    EXPECT_EQ(Rig::Children(holder), (Strings{"SmallBubble(Clone)", "PicBubble(Clone)", "Typing",
                                              "LargeBubble(Clone)", "ReplyTyping"}));
    GameObject& pic = *holder.Child(1);
    EXPECT_EQ(pic.Child(0)->Child(0)->GetComponent<Image>()->sprite->fileName, "cat.png");
    EXPECT_EQ(Rig::Labels(holder), (Strings{"Hi there", "caption", "", "A long story", ""}));
    // Children 2 and 4 are the two indicators, so the loop leaves them out and looks at the three
    // received bubbles.
    for (size_t i : {0u, 1u, 3u}) {
        EXPECT_EQ(holder.Child(i)->scale, Vec3(1, 1, 1));
        EXPECT_EQ(holder.Child(i)->Child(0)->GetComponent<Image>()->color, kReceive);
    }
    EXPECT_TRUE(chat.replyTypingIndicator->ActiveSelf());
    EXPECT_TRUE(r.p.replies->replyFooter->ActiveSelf());
    EXPECT_EQ(Rig::Labels(*r.p.replies->replyButtonHolder), (Strings{"Yes", "No"}));
    // -5 written into the scroll view keeps it at the bottom (0).
    r.driver.Step();
    EXPECT_EQ(chat.bodyScroller->verticalNormalizedPosition, 0);
    const Rect view = chat.bodyScroller->gameObject().WorldRect();
    // The lower edges must meet, which shows that the layout really follows the position and that
    // the newest content is in view.
    EXPECT_NEAR(holder.WorldRect().yMin(), view.yMin(), 1e-3);

    // The reader's reply: shown at once on the right with its full text, then its branch.
    r.ClearTrace();
    // Button 1 is the second reply, "No", whose branch index is 2. Its short label and its full
    // text differ, so the bubble below shows which one was sent.
    r.p.replies->replyButtonHolder->Child(1)->GetComponent<Button>()->onClick.Invoke();
    GameObject& sent = *holder.Child(holder.ChildCount() - 1);
    EXPECT_EQ(sent.Name(), "MediumBubble(Clone)");
    EXPECT_EQ(sent.GetComponentInChildren<Text>()->text, "No, go away");
    EXPECT_EQ(sent.GetComponent<HorizontalLayoutGroup>()->childAlignment, TextAnchor::MiddleRight);
    EXPECT_EQ(sent.Child(0)->GetComponent<Image>()->color, kSend);
    EXPECT_FALSE(chat.replyTypingIndicator->ActiveSelf());
    EXPECT_FALSE(r.p.replies->replyFooter->ActiveSelf());
    // The reader's own bubble comes with the send sound alone; no typing is played before it.
    EXPECT_EQ(r.Lines("audio"), Strings{"play Phone/Screens/Chat0 send.wav"});
    EXPECT_TRUE(Logged(r, "Animate Chat Branch running (Branch Index 2) ->"));

    // The end branch shows its message, then the story gets control back.
    ASSERT_TRUE(StepUntil(r, [&] { return !r.p.interaction->Interactable(); }));
    EXPECT_EQ(Rig::Labels(holder).back(), "Bye");
    EXPECT_TRUE(ComicControlPanel::reference->IsControlEnabled());
    // The timeline resumes after a delay, so at this point the call must be waiting and not yet
    // done.
    EXPECT_TRUE(ChapterDirector::reference->IsInvoking("ResumeTimeline"));
    EXPECT_FALSE(Logged(r, "Displaying reply options"));
    EXPECT_TRUE(r.Lines("error").empty());
}

TEST(ChatControllerTest, HowABranchEnds) {
    struct Case {
        const char* name;
        std::vector<ChatController::ConversationBranch> branches;
        bool ended, repliesOffered;
        Strings bubbles;
    };
    auto odd = Message("odd");
    // A value outside the named types must still yield a bubble; the table below expects the
    // medium one.
    odd.bubbleType = static_cast<BubbleType>(9);
    const Case cases[] = {
        {"empty end branch", {Branch({}, {}, true)}, true, false, {}},
        {"end branch with replies",
         {Branch({Message("Last")}, {Reply("A", "a", 1)}, true), Branch({}, {})},
         true,
         false,
         {"SmallBubble(Clone)"}},
        {"resting branch", {Branch({Message("Hm")}, {})}, false, false, {"SmallBubble(Clone)"}},
        {"type outside the enumeration",
         {Branch({odd}, {})},
         false,
         false,
         {"MediumBubble(Clone)"}},
        {"replies without messages", {Branch({}, {Reply("A", "a", 0)})}, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r([&](Phone& p) { p.convos[0]->convoBranches = c.branches; });
        ChatController& chat = *r.p.convos[0];
        r.p.interaction->StartInteraction();
        r.p.controller->OpenChatScreen(0);
        // 20 s is ample, as no case has more than one message: at most 3 s of pause and 4 s of
        // typing, about 7 s.
        r.driver.RunFor(20);
        EXPECT_EQ(!r.p.interaction->Interactable(), c.ended);
        EXPECT_EQ(Logged(r, "Displaying reply options"), c.repliesOffered);
        EXPECT_EQ(chat.replyTypingIndicator->ActiveSelf(), c.repliesOffered);
        EXPECT_FALSE(chat.typingIndicator->ActiveSelf());
        Strings bubbles = Rig::Children(*chat.msgBubbleHolder);
        // Both indicators live among the bubbles whether active or not, so they are taken out
        // before the comparison.
        std::erase(bubbles, "Typing");
        std::erase(bubbles, "ReplyTyping");
        EXPECT_EQ(bubbles, c.bubbles);
        EXPECT_TRUE(r.Lines("error").empty());
    }
}

TEST(ChatControllerTest, TypingTimeOfAnyOtherTypeIsTheMediumOne) {
    Rig r([](Phone& p) {
        auto odd = Message("odd");
        odd.bubbleType = static_cast<BubbleType>(-2);
        p.convos[0]->convoBranches = {Branch({odd}, {})};
    });
    r.p.controller->OpenChatScreen(0);
    ASSERT_TRUE(StepUntil(r, [&] { return Plays(r, "receive.wav").size() == 1; }));
    // 3 to 4 s is the medium range. The value here is negative, where the table above uses one
    // past the end, so both sides of the enumeration are covered.
    EXPECT_WITHIN(Plays(r, "receive.wav")[0] - Plays(r, "typing.wav")[0], 3, 4 + kFrame);
}

TEST(ChatControllerTest, BubbleClickEventAndSceneContinuation) {
    Rig r([](Phone& p) {
        auto link = Message("Open the other chat");
        link.OnClickEvent.calls.push_back(CallOf(*p.controller, "OpenChatScreen", Value{1}));
        p.convos[0]->convoBranches = {Branch({link, Message("plain")}, {}),
                                      Branch({Message("Later")}, {}, true)};
    });
    ChatController& chat = *r.p.convos[0];
    r.p.interaction->StartInteraction();
    r.p.controller->OpenChatScreen(0);
    ASSERT_TRUE(StepUntil(r, [&] { return Plays(r, "receive.wav").size() == 2; }));
    GameObject& holder = *chat.msgBubbleHolder;
    // The child numbers count the indicators too, so the two bubbles are children 1 and 3 here.
    auto* linked = holder.Child(1)->GetComponent<Button>();
    ASSERT_EQ(holder.Child(1)->Name(), "SmallBubble(Clone)");
    EXPECT_EQ(linked->onClick.PersistentCallCount(), 1u);
    EXPECT_EQ(holder.Child(3)->GetComponent<Button>()->onClick.PersistentCallCount(), 0u);
    r.ClearTrace();
    // The message's own event was copied onto its bubble's button, so a click opens chat 1 while
    // chat 0 keeps its conversation.
    linked->onClick.Invoke();
    EXPECT_EQ(r.Lines("anim"), Strings{"Phone/Screens/Chat1 Show"});

    // A scene event moves the conversation on without a bubble of the reader's (once the
    // branch has finished: a routine still running would follow the new branch too).
    r.driver.Step();
    const size_t before = holder.ChildCount();
    InvokePersistentCall(CallOf(chat, "ContinueChat", Value{1}));
    // A reply adds the reader's bubble at once. An unchanged count right after the call shows that
    // this path adds none.
    EXPECT_EQ(holder.ChildCount(), before);
    EXPECT_EQ(chat.CurrentBranchIndex(), 1);
    ASSERT_TRUE(StepUntil(r, [&] { return !r.p.interaction->Interactable(); }));
    EXPECT_EQ(Rig::Labels(holder).back(), "Later");
}

TEST(ChatControllerTest, AMissingTemplateStopsTheConversationWithOneErrorLine) {
    Rig r([](Phone& p) {
        p.convos[0]->smallBubble = nullptr;
        p.convos[0]->convoBranches = {Branch({Message("Hi"), Message("again")}, {})};
    });
    r.p.controller->OpenChatScreen(0);
    // Time enough for both messages, at most about 5 s each, so a conversation that went on would
    // be noticed.
    r.driver.RunFor(20);
    const Strings errors = r.Lines("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the template field 'smallBubble' is empty"), std::string::npos);
    // The missing template comes to light only after the first typing sound. A second sound would
    // mean that "again" had been started.
    EXPECT_EQ(Plays(r, "typing.wav").size(), 1u);
}

}  // namespace
