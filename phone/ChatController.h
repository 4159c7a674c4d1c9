#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace Platform {
class AudioSource;
class CheckContext;
class ScrollRect;
}  // namespace Platform

namespace VEL::Phone {

class PhoneController;
class ReplySelectController;

// Plays one scripted conversation in a chat screen of the phone. Incoming messages appear one
// by one after a pause and a typing indicator whose length depends on the message's size; a
// branch that ends with replies offers them in the reply selector; the chosen reply is shown
// at once as a sent bubble and the branch it names plays; an end branch hands control back to
// the story through the phone's interaction.
class ChatController : public Platform::Component {
  public:
    enum class BubbleType : int32_t { Small = 0, Medium = 1, Large = 2, Picture = 3 };
    enum class EntryType : int32_t { Recieve = 0, Reply = 1 };
    enum class SFX : int32_t { Typing = 0, Msg_Receive = 1, Msg_Send = 2 };

    // One incoming message.
    struct ChatEntry {
        std::string chatMsg;
        Platform::SpritePtr chatPic;
        BubbleType bubbleType = BubbleType::Small;
        Platform::Event<> OnClickEvent;
    };

    // One reply the reader may choose; replyBranchIndex names the branch that follows it.
    struct ReplyEntry {
        std::string chatMsg;
        std::string shortText;
        Platform::SpritePtr chatPic;
        BubbleType bubbleType = BubbleType::Small;
        int replyBranchIndex = 0;
    };

    // One stretch of the conversation: its messages, then its replies or its end.
    struct ConversationBranch {
        std::vector<ChatEntry> messages;
        std::vector<ReplyEntry> replies;
        bool endBranch = false;
    };

    Platform::Ref<PhoneController> phController;
    Platform::Ref<Platform::GameObject> msgBubbleHolder;
    Platform::Ref<Platform::ScrollRect> bodyScroller;
    Platform::TemplatePtr smallBubble;
    Platform::TemplatePtr mediumBubble;
    Platform::TemplatePtr largeBubble;
    Platform::TemplatePtr picBubble;
    bool useColorSettings = false;
    Platform::Color msgReceiveColor;
    Platform::Color msgSendColor;
    Platform::Ref<Platform::GameObject> typingIndicator;
    Platform::Ref<Platform::GameObject> replyTypingIndicator;
    Platform::Ref<ReplySelectController> replySelectorDisplay;
    float minTimeSmallBubble = 1;
    float maxTimeSmallBubble = 2;
    float minTimeMedBubble = 3;
    float maxTimeMedBubble = 4;
    float minTimeLargeBubble = 5;
    float maxTimeLargeBubble = 6;
    float minReplyStartTime = 1.5f;
    float maxReplyStartTime = 3;
    float normalizedVerticalScrollAmt = -5;
    Platform::AudioClipPtr typingAudio;
    Platform::AudioClipPtr msgReceiveAudio;
    Platform::AudioClipPtr msgSendAudio;
    std::vector<ConversationBranch> convoBranches;

    void Start() override;

    void InitialSetup();
    // Plays the conversation from branch 0, once per scene.
    void StartChat();
    // Shows the reader's reply as a sent bubble, then plays branch `branchIndex`.
    void ContinueChat(const ReplyEntry& selectedReply, int branchIndex);
    // Plays branch `branchIndex` without a bubble of the reader's (for scene events).
    void ContinueChat(int branchIndex);
    void DisplayReplyOptions();
    void EndConversation();

    Platform::Routine AnimateChatBranch();
    Platform::Routine ScrollToBottom();

    int CurrentBranchIndex() const { return currentBranchIndex; }
    bool ConversationStarted() const { return conversationStarted; }

    // Replies naming no branch, ContinueChat calls of the scene naming no branch, and
    // branches that nothing reaches from branch 0 (a warning).
    void CheckScene(Platform::CheckContext& context) const;

  private:
    ConversationBranch& CurrentBranch();
    const Platform::TemplatePtr& TemplateFor(BubbleType type, const char*& field) const;
    void PlayClip(const Platform::AudioClipPtr& clip);
    void StartScrollToBottom();

    int currentBranchIndex = 0;
    bool conversationStarted = false;
    Platform::Ref<Platform::AudioSource> audioPlayer;
};

}  // namespace VEL::Phone
