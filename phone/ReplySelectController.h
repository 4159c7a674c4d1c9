#pragma once

#include <vector>

#include "phone/ChatController.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace Platform {
class LayoutElement;
}

namespace VEL::Phone {

// Lets the reader answer in a chat: switches the phone's footer to its taller reply form with
// one button per reply, and on a tap switches it back and hands the chosen reply to the
// conversation. A reply is identified by the branch it leads to.
class ReplySelectController : public Platform::Component {
  public:
    Platform::Ref<Platform::GameObject> replyButtonHolder;
    Platform::TemplatePtr replyPrefab;
    Platform::TemplatePtr replyPicPrefab;
    Platform::Ref<Platform::LayoutElement> replyFooterLayout;
    float normalFooterHeight = 200;
    float replyFooterHeight = 400;
    Platform::Ref<Platform::GameObject> normalFooter;
    Platform::Ref<Platform::GameObject> replyFooter;

    void Start() override;

    void InitialSetup();
    void ShowNormalFooter();
    void ShowReplyFooter();
    void DisplayReplyOptions(const std::vector<ChatController::ReplyEntry>& replies,
                             Platform::Ref<ChatController> chatController);
    void SelectReply(int replyBranchIndex);

    const std::vector<ChatController::ReplyEntry>& CurrentReplyOptions() const {
        return currentReplyOptions;
    }
    // The chat whose replies are on offer (set when it offers them).
    const Platform::Ref<ChatController>& CurrentChat() const { return currentChatController; }

  private:
    Platform::Ref<ChatController> currentChatController;
    std::vector<ChatController::ReplyEntry> currentReplyOptions;
};

// The click listener of one reply button: selects the reply that leads to its branch.
struct ReplyButtonAction {
    int selectedReplyBranch = 0;
    Platform::Ref<ReplySelectController> selector;

    void operator()() const { selector->SelectReply(selectedReplyBranch); }
};

}  // namespace VEL::Phone
