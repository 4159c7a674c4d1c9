/*
 * Puts replies on offer in a phone's footer, picks one by button or by number, and follows the
 * choice into the conversation. DisplayReplyOptions has to come first: it fills the button holder
 * and swaps the normal footer for the taller reply footer. SelectReply then swaps them back, moves
 * the chat to the chosen branch and adds the reader's bubble. A reply is known by its branch
 * number and not by its position, and the test data is built around that difference.
 */
#include <gtest/gtest.h>

#include "PhoneScenes.h"

using namespace PhoneTest;

namespace {

// Replies one and three both name branch 2, so a lookup by branch can be told from a lookup by
// position. The picture reply carries texts that must not show up on its button or in its bubble.
std::vector<ChatController::ReplyEntry> Offer() {
    auto picture = Reply("ignored", "ignored too", 1, BubbleType::Picture);
    picture.chatPic = Picture("thumb.png");
    return {Reply("Sure", "Sure, why not", 2), picture, Reply("Also sure", "Yes indeed", 2)};
}

// Chat 0 with three resting branches, so that continuing shows only the reader's bubble.
Rig Offered() {
    // Three empty branches make 0 to 2 the valid branch numbers. With no messages in them, the
    // last bubble in the chat is the one the reader sent.
    return Rig([](Phone& p) {
        p.convos[0]->convoBranches = {Branch({}, {}), Branch({}, {}), Branch({}, {})};
    });
}

TEST(ReplySelectTest, OffersOneButtonPerReplyInTheTallFooter) {
    Rig r = Offered();
    ReplySelectController& replies = *r.p.replies;
    EXPECT_TRUE(replies.normalFooter->ActiveSelf());
    EXPECT_FALSE(replies.replyFooter->ActiveSelf());
    EXPECT_EQ(replies.replyFooterLayout->preferredHeight, 200);

    r.ClearTrace();
    replies.DisplayReplyOptions(Offer(), r.p.convos[0]);
    EXPECT_EQ(r.Lines("log"), (Strings{"Displaying reply options", "Showing reply footer"}));
    GameObject& holder = *replies.replyButtonHolder;
    EXPECT_EQ(Rig::Children(holder), (Strings{"Reply(Clone)", "ReplyPic(Clone)", "Reply(Clone)"}));
    EXPECT_EQ(Rig::Labels(holder), (Strings{"Sure", "", "Also sure"}));
    EXPECT_EQ(holder.Child(1)->FindChild("Image")->GetComponent<Image>()->sprite->fileName,
              "thumb.png");
    EXPECT_EQ(holder.Child(1)->scale, Vec3(1, 1, 1));
    EXPECT_FALSE(replies.normalFooter->ActiveSelf());
    EXPECT_TRUE(replies.replyFooter->ActiveSelf());
    EXPECT_EQ(replies.replyFooterLayout->preferredHeight, 400);

    // A second offer replaces the buttons of the first.
    replies.DisplayReplyOptions({Reply("Only", "only", 0)}, r.p.convos[0]);
    EXPECT_EQ(Rig::Labels(holder), Strings{"Only"});
    r.driver.Step();
    EXPECT_EQ(holder.ChildCount(), 1u);
}

// Tapping the third button, "Also sure", passes on branch 2, and the first reply with that branch
// is "Sure", so "Sure, why not" is sent and not "Yes indeed".
TEST(ReplySelectTest, AReplyIsIdentifiedByItsBranch) {
    struct Case {
        int tapped;  // the button's position, or -1: SelectReply(branch) directly
        int branch;
        const char* bubble;  // the sent bubble's template root
        const char* text;    // its label ("" for a picture)
    };
    const Case cases[] = {
        {2, 2, "MediumBubble", "Sure, why not"},  // the first of two replies naming branch 2
        {1, 1, "PicBubble", ""},
        {-1, 0, "MediumBubble", "Sure, why not"},  // no reply names it: the first on offer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branch);
        Rig r = Offered();
        ReplySelectController& replies = *r.p.replies;
        ChatController& chat = *r.p.convos[0];
        replies.DisplayReplyOptions(Offer(), &chat);
        // No button leads to branch 0, so that case has to call SelectReply itself. The first
        // reply supplies the text, but the conversation still moves to branch 0.
        if (c.tapped >= 0)
            replies.replyButtonHolder->Child(c.tapped)->GetComponent<Button>()->onClick.Invoke();
        else
            replies.SelectReply(c.branch);
        EXPECT_TRUE(replies.normalFooter->ActiveSelf());
        EXPECT_EQ(replies.replyFooterLayout->preferredHeight, 200);
        EXPECT_EQ(chat.CurrentBranchIndex(), c.branch);
        GameObject& holder = *chat.msgBubbleHolder;
        GameObject& sent = *holder.Child(holder.ChildCount() - 1);
        EXPECT_EQ(sent.Name(), std::string(c.bubble) + "(Clone)");
        // An empty expected text marks the picture case. Its image sits two levels down in the
        // bubble, and the label reads "caption" instead of the reply's "ignored too".
        if (*c.text) {
            EXPECT_EQ(sent.GetComponentInChildren<Text>()->text, c.text);
        } else {
            EXPECT_EQ(sent.Child(0)->Child(0)->GetComponent<Image>()->sprite->fileName,
                      "thumb.png");
            EXPECT_EQ(sent.GetComponentInChildren<Text>()->text, "caption");
        }
        EXPECT_TRUE(r.Lines("error").empty());
    }
}

TEST(ReplySelectTest, ABranchOutsideTheConversationIsOneErrorLine) {
    Rig r = Offered();
    r.p.replies->DisplayReplyOptions(Offer(), r.p.convos[0]);
    // Being named by no reply is not the failure here, as branch 0 shows in the test above. The
    // number 7 fails because the conversation has only branches 0 to 2.
    r.Guarded([&] { r.p.replies->SelectReply(7); });
    const Strings errors = r.Lines("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("index 7 is outside convoBranches (3 entries)"), std::string::npos);

    // Nothing on offer: nothing is sent.
    ReplySelectController fresh;
    // Without an offer there is no first reply to fall back on. The call is made without Guarded,
    // so the exception itself can be checked.
    EXPECT_THROW(fresh.SelectReply(0), std::runtime_error);
}

}  // namespace
