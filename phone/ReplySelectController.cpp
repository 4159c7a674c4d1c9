/*
 * Runs one round of answering. DisplayReplyOptions stores the chat and a copy of its replies,
 * rebuilds the buttons and raises the footer; a tap goes through ReplyButtonAction to SelectReply,
 * which lowers the footer and calls ContinueChat on the stored chat. The two methods share that
 * stored state, so replies must be displayed before one can be selected. The replies stay stored
 * after a selection, until the next round replaces them.
 */
#include "phone/ReplySelectController.h"

#include "phone/PhoneSupport.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"

namespace VEL::Phone {

void ReplySelectController::Start() {
    ShowNormalFooter();
}

void ReplySelectController::InitialSetup() {
    ShowNormalFooter();
}

void ReplySelectController::ShowNormalFooter() {
    normalFooter->SetActive(true);
    replyFooter->SetActive(false);
    replyFooterLayout->SetPreferredHeight(normalFooterHeight);
}

void ReplySelectController::ShowReplyFooter() {
    Platform::Debug::Log("Showing reply footer");
    normalFooter->SetActive(false);
    replyFooter->SetActive(true);
    replyFooterLayout->SetPreferredHeight(replyFooterHeight);
}

void ReplySelectController::DisplayReplyOptions(
    const std::vector<ChatController::ReplyEntry>& replies,
    Platform::Ref<ChatController> chatController) {
    Platform::Debug::Log("Displaying reply options");
    currentChatController = chatController;
    currentReplyOptions = replies;

    Platform::GameObject& holder = *replyButtonHolder;
    // Clears the buttons of the previous round, which would otherwise stay beside the new ones.
    Support::DestroyChildren(holder);
    const Platform::Ref<ReplySelectController> self(this);
    for (const ChatController::ReplyEntry& reply : currentReplyOptions) {
        const bool isPicture = reply.bubbleType == ChatController::BubbleType::Picture;
        const char* field = isPicture ? "replyPicPrefab" : "replyPrefab";
        Platform::GameObject& button =
            Support::Spawn(isPicture ? replyPicPrefab : replyPrefab, holder, field);
        if (isPicture) {
            Platform::GameObject* picture = button.FindChild("Image");
            Platform::Image* image = picture ? picture->GetComponent<Platform::Image>() : nullptr;
            if (!image)
                Support::Fail(
                    "the template of 'replyPicPrefab' has no child \"Image\" with an "
                    "Image");
            image->sprite = reply.chatPic;
        } else {
            Support::FirstText(button, field).text = reply.shortText;
        }
        auto* click = button.GetComponent<Platform::Button>();
        if (!click)
            Support::Fail("the template of '" + std::string(field) + "' has no Button on its root");
        click->onClick.AddListener(ReplyButtonAction{reply.replyBranchIndex, self});
    }
    ShowReplyFooter();
}

void ReplySelectController::SelectReply(int replyBranchIndex) {
    if (currentReplyOptions.empty()) Support::Fail("no replies are on offer");
    // The first reply leading to that branch; the first on offer when none does. A copy:
    // continuing the chat may offer the next replies at once.
    ChatController::ReplyEntry chosen = currentReplyOptions.front();
    // With replies leading to branches 2, 5 and 5, index 5 picks the second reply, whichever of
    // the last two buttons was tapped. Index 7 matches none and keeps the first reply, but 7 is
    // still passed on as the branch.
    for (const ChatController::ReplyEntry& reply : currentReplyOptions) {
        if (reply.replyBranchIndex != replyBranchIndex) continue;
        chosen = reply;
        break;
    }
    // Has to come before ContinueChat: if that offers new replies at once, lowering the footer
    // afterwards would hide them.
    ShowNormalFooter();
    currentChatController->ContinueChat(chosen, replyBranchIndex);
}

}  // namespace VEL::Phone
