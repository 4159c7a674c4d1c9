/*
 * Runs a scripted conversation stored as branches, with currentBranchIndex as the one record of
 * where it stands. StartChat begins at branch 0, and AnimateChatBranch plays a branch's messages
 * over time, then ends the conversation or passes the replies to the selector. Both forms of
 * ContinueChat set the index and start that routine again, so the chat advances branch by branch.
 * CheckScene takes no part in playing: it looks through the branches and the scene's calls for
 * targets that do not exist and branches that cannot be reached.
 */
#include "phone/ChatController.h"

#include <deque>

#include "phone/InteractionPhone.h"
#include "phone/PhoneController.h"
#include "phone/PhoneSupport.h"
#include "phone/ReplySelectController.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "player/SceneCalls.h"

namespace VEL::Phone {

void ChatController::Start() {
    InitialSetup();
}

// PlayClip uses the audio source fetched here, so this has to run before the first clip plays.
void ChatController::InitialSetup() {
    audioPlayer = GetComponent<Platform::AudioSource>();
    replyTypingIndicator->SetActive(false);
    typingIndicator->SetActive(false);
}

void ChatController::StartChat() {
    if (conversationStarted) return;
    currentBranchIndex = 0;
    StartRoutine("AnimateChatBranch", AnimateChatBranch());
    // Only StartChat reads or sets this flag. A scene event that calls ContinueChat first
    // therefore does not keep a later StartChat from playing branch 0.
    conversationStarted = true;
}

ChatController::ConversationBranch& ChatController::CurrentBranch() {
    return Support::At(convoBranches, currentBranchIndex, "convoBranches");
}

// Gives back the template and, through field, the name of the member it came from, so that an
// error about a faulty template can say which field to look at.
const Platform::TemplatePtr& ChatController::TemplateFor(BubbleType type,
                                                         const char*& field) const {
    switch (type) {
        case BubbleType::Small:
            field = "smallBubble";
            return smallBubble;
        case BubbleType::Large:
            field = "largeBubble";
            return largeBubble;
        case BubbleType::Picture:
            field = "picBubble";
            return picBubble;
        default:  // Medium, and any value outside the enumeration
            field = "mediumBubble";
            return mediumBubble;
    }
}

void ChatController::PlayClip(const Platform::AudioClipPtr& clip) {
    // An unset clip leaves the player's clip as it is; the player is started either way.
    if (clip) audioPlayer->clip = clip;
    audioPlayer->Play();
}

void ChatController::StartScrollToBottom() {
    StartRoutine("ScrollToBottom", ScrollToBottom());
}

// For each message this waits, shows the typing indicator for a random time and then spawns the
// bubble. After the last message an end branch ends the conversation even if it has replies. A
// branch with neither an end flag nor replies just stops, and the chat stays there until something
// calls ContinueChat.
Platform::Routine ChatController::AnimateChatBranch() {
    {
        // The block limits this reference to the log lines, so that it is not carried across the
        // waits below.
        const ConversationBranch& branch = CurrentBranch();
        Platform::Debug::Log("Animate Chat Branch running (Branch Index " +
                             std::to_string(currentBranchIndex) + ") ->");
        Platform::Debug::Log("Messegaes Length - " + std::to_string(branch.messages.size()));
        Platform::Debug::Log("Replies Length - " + std::to_string(branch.replies.size()));
    }
    int msgIndex = 0;
    // This and the two variables after it are set before the typing wait and read after it, so
    // they are declared outside the blocks that hold the message references.
    bool isPicture = false;
    Platform::TemplatePtr bubbleTemplate;
    const char* templateField = "";

    // The branch is looked up anew after every wait: a scene event may have moved the
    // conversation on meanwhile.
    while (msgIndex < static_cast<int>(CurrentBranch().messages.size())) {
        co_await Platform::Seconds(Platform::Random::Range(minReplyStartTime, maxReplyStartTime));

        typingIndicator->SetActive(true);
        PlayClip(typingAudio);
        // Repeated for each message, because bubbles added since the last time may have come after
        // the indicator.
        typingIndicator->SetAsLastSibling();
        StartScrollToBottom();

        float typingTime;
        {
            const ChatEntry& msg = Support::At(CurrentBranch().messages, msgIndex, "messages");
            // Larger messages take longer to type: with the default ranges, 1 to 2 seconds for a
            // small one, 3 to 4 for a medium one or a picture, and 5 to 6 for a large one.
            switch (msg.bubbleType) {
                case BubbleType::Small:
                    typingTime = Platform::Random::Range(minTimeSmallBubble, maxTimeSmallBubble);
                    break;
                case BubbleType::Large:
                    typingTime = Platform::Random::Range(minTimeLargeBubble, maxTimeLargeBubble);
                    break;
                default:  // Medium, Picture (no range of its own) and any other value
                    typingTime = Platform::Random::Range(minTimeMedBubble, maxTimeMedBubble);
                    break;
            }
            isPicture = msg.bubbleType == BubbleType::Picture;
            bubbleTemplate = TemplateFor(msg.bubbleType, templateField);
        }
        co_await Platform::Seconds(typingTime);

        typingIndicator->SetActive(false);
        {
            const ChatEntry& msg = Support::At(CurrentBranch().messages, msgIndex, "messages");
            Platform::GameObject& bubble =
                Support::Spawn(bubbleTemplate, *msgBubbleHolder, templateField);
            if (useColorSettings)
                Support::BackgroundImage(bubble, templateField).color = msgReceiveColor;
            PlayClip(msgReceiveAudio);
            if (isPicture)
                Support::PictureImage(bubble, templateField).sprite = msg.chatPic;
            else
                Support::FirstText(bubble, templateField).text = msg.chatMsg;
            // Only a message with an event of its own needs a Button in its template; for the
            // others the template's click behaviour is left alone.
            if (msg.OnClickEvent.PersistentCallCount() > 0) {
                auto* button = bubble.GetComponentInChildren<Platform::Button>(true);
                if (!button)
                    Support::Fail("the template of '" + std::string(templateField) +
                                  "' has no Button for the message's OnClickEvent");
                // The bubble's click does what the entry's event says.
                button->onClick = msg.OnClickEvent;
            }
        }
        StartScrollToBottom();
        ++msgIndex;
        co_await Platform::NextFrame();
    }

    // No wait follows, so one lookup serves both tests.
    const ConversationBranch& branch = CurrentBranch();
    if (branch.endBranch) {
        EndConversation();
    } else if (!branch.replies.empty()) {
        replyTypingIndicator->SetActive(true);
        replyTypingIndicator->SetAsLastSibling();
        DisplayReplyOptions();
        StartScrollToBottom();
    }
}

Platform::Routine ChatController::ScrollToBottom() {
    Platform::Debug::Log("Scrolling to bottom");
    // After layout, so that the new bubble counts.
    co_await Platform::EndOfFrame();
    bodyScroller->SetVerticalNormalizedPosition(normalizedVerticalScrollAmt);
}

// The branch that plays next is branchIndex; the reply's own replyBranchIndex is not read here,
// and the reply supplies only the content and size of the bubble.
void ChatController::ContinueChat(const ReplyEntry& selectedReply, int branchIndex) {
    const char* field = "";
    const Platform::TemplatePtr& bubbleTemplate = TemplateFor(selectedReply.bubbleType, field);
    replyTypingIndicator->SetActive(false);

    Platform::GameObject& bubble = Support::Spawn(bubbleTemplate, *msgBubbleHolder, field);
    // Unlike a received bubble, a sent one is pushed to the right through its layout group, so
    // every template used for a reply must have that group on its root.
    auto* row = bubble.GetComponent<Platform::HorizontalLayoutGroup>();
    if (!row)
        Support::Fail("the template of '" + std::string(field) +
                      "' has no HorizontalLayoutGroup on its root for the reader's replies");
    row->childAlignment = Platform::TextAnchor::MiddleRight;  // the reader's side
    if (useColorSettings) Support::BackgroundImage(bubble, field).color = msgSendColor;
    if (selectedReply.bubbleType == BubbleType::Picture)
        Support::PictureImage(bubble, field).sprite = selectedReply.chatPic;
    else
        Support::FirstText(bubble, field).text = selectedReply.chatMsg;
    StartScrollToBottom();
    PlayClip(msgSendAudio);

    // Set before the routine starts, since the routine reads the index to find its messages.
    currentBranchIndex = branchIndex;
    StartRoutine("AnimateChatBranch", AnimateChatBranch());
}

// The index is not tested here; it goes through Support::At when the routine looks up the branch.
void ChatController::ContinueChat(int branchIndex) {
    currentBranchIndex = branchIndex;
    StartRoutine("AnimateChatBranch", AnimateChatBranch());
}

void ChatController::DisplayReplyOptions() {
    replySelectorDisplay->DisplayReplyOptions(CurrentBranch().replies, this);
}

// The interaction is asked for only now, through the phone, because the phone does not know it
// until that interaction has started.
void ChatController::EndConversation() {
    auto* interaction = phController->InteractionController().Get();
    if (!interaction)
        Support::Fail(
            "EndConversation: the phone '" + phController->gameObject().Path() +
            "' has no interaction to end (its interactionController is set when a "
            "VEL.Interactables.InteractionPhone whose phController names this phone starts)");
    interaction->EndInteraction();
}

// ---------------------------------------------------------------- load-time check

namespace {
// Words the valid range for error texts: 3 branches give "convoBranches has branches 0..2". Zero
// is handled apart because count - 1 would wrap round to a huge unsigned number.
std::string BranchRange(size_t count) {
    return count == 0 ? std::string("convoBranches is empty")
                      : "convoBranches has branches 0.." + std::to_string(count - 1);
}
}  // namespace

// Works in two stages. The first looks at every reply for duplicate and nonexistent targets; the
// second walks the conversation breadth-first from its possible entry points and lists the
// branches it never met. A nonexistent target is an error, while duplicates and unreached branches
// are warnings.
void ChatController::CheckScene(Platform::CheckContext& context) const {
    const size_t count = convoBranches.size();
    // With 3 branches, 0 to 2 pass, while -1 and 3 do not.
    const auto valid = [count](int index) {
        return index >= 0 && static_cast<size_t>(index) < count;
    };

    for (size_t b = 0; b < count; ++b) {
        const auto& replies = convoBranches[b].replies;
        for (size_t r = 0; r < replies.size(); ++r) {
            const int index = replies[r].replyBranchIndex;
            // A reply is found by the branch it names: of two naming the same one, the
            // first one's text is sent whichever is tapped.
            for (size_t first = 0; first < r; ++first) {
                // Compares with earlier replies only and stops at the first match: three replies
                // naming the same branch give two warnings, both pointing to the first of them.
                if (replies[first].replyBranchIndex != index) continue;
                context.Warning("convoBranches/" + std::to_string(b) + "/replies/" +
                                    std::to_string(r) + "/replyBranchIndex",
                                "leads to branch " + std::to_string(index) + " as reply " +
                                    std::to_string(first) + " does: whichever is tapped, reply " +
                                    std::to_string(first) +
                                    "'s text is sent (give each reply a branch of its own)");
                break;
            }
            // A duplicate also comes through here, so one reply can get both a warning and an
            // error.
            if (valid(index)) continue;
            context.Error("convoBranches/" + std::to_string(b) + "/replies/" + std::to_string(r) +
                              "/replyBranchIndex",
                          "the reply leads to branch " + std::to_string(index) + ", but " +
                              BranchRange(count));
        }
    }

    // Where the conversation can go: branch 0, any branch a scene event continues with, and
    // from every branch that is not an end branch, the branches its replies name.
    std::vector<char> reached(count, 0);
    std::deque<size_t> queue;
    // Marks a branch when it is queued, not when it is taken out, so each one is queued at most
    // once and the walk ends even if replies lead back to earlier branches. Replies with a target
    // out of range are passed over, as the stage above has reported them.
    const auto reach = [&](int index) {
        if (!valid(index) || reached[static_cast<size_t>(index)]) return;
        reached[static_cast<size_t>(index)] = 1;
        queue.push_back(static_cast<size_t>(index));
    };
    reach(0);
    ForEachCallTo(context, *this, "ContinueChat",
                  [&](const Platform::PersistentCall& call, const std::string& caller) {
                      const int* index = std::get_if<int>(&call.argument);
                      // A call whose argument is not an int gives no index to follow or test.
                      if (!index) return;
                      if (valid(*index)) {
                          reach(*index);
                          return;
                      }
                      context.Error("convoBranches", caller + " calls ContinueChat(" +
                                                         std::to_string(*index) + "), but " +
                                                         BranchRange(count));
                  });
    // Suppose branch 0 leads to 1 and 2, branch 1 is an end branch with a reply to 3, and nothing
    // else names 3: the walk marks 0, 1 and 2, and branch 3 gets the warning below.
    while (!queue.empty()) {
        const ConversationBranch& branch = convoBranches[queue.front()];
        queue.pop_front();
        if (branch.endBranch) continue;  // its replies are never offered
        for (const ReplyEntry& reply : branch.replies) reach(reply.replyBranchIndex);
    }
    for (size_t b = 0; b < count; ++b) {
        if (reached[b]) continue;
        context.Warning("convoBranches/" + std::to_string(b),
                        "no path from branch 0 reaches branch " + std::to_string(b) +
                            ": no reply of a branch that plays leads to it");
    }
}

}  // namespace VEL::Phone
