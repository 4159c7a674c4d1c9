/*
 * Lets the reader choose between two branches of a chapter timeline. StartInteraction turns the
 * controls off, makes both elements interactable and may pause the timeline; SelectBranch stores
 * the choice; EndInteraction undoes the start effects and jumps to the chosen branch's time.
 * SelectBranch has to come before EndInteraction, because OnEnd reads the stored number.
 * CheckScene looks through the scene's timelines for jumps that a forced branch jump would cancel.
 */
#include "interactions/InteractionBranch.h"

#include <sstream>
#include <string>
#include <vector>

#include "interactions/InteractionBranchElement.h"
#include "interactions/InteractionSupport.h"
#include "platform/animation/Timeline.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "player/ChapterDirector.h"
#include "player/TimelineJumper.h"

namespace VEL::Interactables {

namespace {
// Stream output drops trailing zeros, so 12.5 reads "12.5 s" where std::to_string would give
// "12.500000".
std::string SecondsText(double seconds) {
    std::ostringstream out;
    out << seconds << " s";
    return out.str();
}
}  // namespace

// Selection 0 means that nothing is chosen yet. The elements receive this interaction before they
// can become interactable, so they have a target to report to.
void InteractionBranch::Start() {
    selectedBranch = 0;
    isInteractable = false;
    branchOneElement->SetInteractionObject(this);
    branchTwoElement->SetInteractionObject(this);
    SetElementsInteractable(isInteractable);
}

void InteractionBranch::StartInteraction() {
    Support::DisableControls();
    isInteractable = true;
    OnStart();
}

void InteractionBranch::OnStart() {
    SetElementsInteractable(true);
    if (pauseTimeline) Support::PauseTimeline();
}

// Only records the number; the jump waits for OnEnd.
void InteractionBranch::SelectBranch(int branchNum) {
    // Kept, as before, but a number that is no branch makes the end jump nowhere.
    if (branchNum < 1 || branchNum > 2)
        Platform::LogOutOfRange(*this, "SelectBranch", branchNum, "the branches", 1, 2,
                                "the end of the interaction jumps nowhere");
    selectedBranch = branchNum;
    Platform::Debug::Log("Select branch called");
}

void InteractionBranch::EndInteraction() {
    Support::EnableControls();
    isInteractable = false;
    OnEnd();
    Platform::Debug::Log("End interaction called");
}

void InteractionBranch::OnEnd() {
    Platform::Debug::Log("OnEnd called");
    // Resumes under the same flag that paused in OnStart, and before any jump is requested. With
    // no valid selection the timeline simply plays on from where it stopped.
    if (pauseTimeline) Support::ResumeTimeline();
    SetElementsInteractable(false);

    if (selectedBranch == 1) {
        Platform::Debug::Log("Selected Branch 1");
        JumpTo(branchOneJumpTime, branchOneForcedJump);
    } else if (selectedBranch == 2) {
        JumpTo(branchTwoJumpTime, branchTwoForcedJump);
    }
}

void InteractionBranch::JumpTo(float secs, bool forced) {
    auto& director = *Managers::ChapterDirector::reference;
    if (forced)
        director.JumpToTimeForced(secs);
    else
        director.JumpToTime(secs);
}

void InteractionBranch::SetElementsInteractable(bool value) {
    branchOneElement->SetInteractibility(value);
    branchTwoElement->SetInteractibility(value);
}

// Gives the same limits that SelectBranch tests, so a change to the number of branches has to be
// made in both places.
Platform::ArgRange InteractionBranch::BranchRange(const Platform::CheckContext&) const {
    return {1, 2, "the branches"};
}

void InteractionBranch::CheckScene(Platform::CheckContext& context) const {
    // The director swallows the first ordinary jump after a forced one. A forced branch jump
    // followed on a chapter timeline by an ordinary jump (a jumper's signal, typically the
    // end of the branch's segment skipping the other branch) loses that jump, and the branch
    // plays on into the other branch's segment.
    const Platform::Scene* scene = gameObject().OwnerScene();
    if (!scene) return;
    struct Jump {
        double time;
        std::string caller;
    };
    // Jumps from all directors of the scene go into one list, in track order and not sorted by
    // time.
    std::vector<Jump> jumps;
    std::vector<Managers::ChapterDirector*> directors;
    for (const auto& root : scene->roots) root->GetComponentsInChildren(directors, true);
    for (const Managers::ChapterDirector* director : directors) {
        const Platform::Timeline* player = director->chapterDirector.Get();
        if (!player || !player->timeline) continue;
        for (const Platform::TimelineTrack& track : player->timeline->tracks)
            for (const Platform::TimelineSignal& signal : track.signals) {
                const Platform::PersistentCall& call = signal.call;
                if (!call.operation || call.operation->name != "TimelineJump") continue;
                // A signal can target other kinds of component, so the cast keeps only calls whose
                // target really is a TimelineJumper.
                const auto* jumper =
                    dynamic_cast<const Utility::TimelineJumper*>(call.target.Get());
                if (!jumper) continue;
                jumps.push_back({signal.time, "the signal at " + SecondsText(signal.time) +
                                                  " calling TimelineJump on '" +
                                                  jumper->gameObject().Path() + "'"});
            }
    }
    // Finds the earliest collected jump at or after the landing time. With a landing at 12 and
    // jumps at 20, 8 and 12, it takes 20 first, skips 8 as too early, then settles on 12. A branch
    // that is not forced, or has no later jump, gives no warning.
    const auto forced = [&](int branch, float landing, bool isForced, const char* field) {
        if (!isForced) return;
        const Jump* next = nullptr;
        for (const Jump& jump : jumps)
            if (jump.time >= landing && (!next || jump.time < next->time)) next = &jump;
        if (!next) return;
        context.Warning(field, "branch " + std::to_string(branch) + " lands at " +
                                   SecondsText(landing) +
                                   " with a forced jump, so the director swallows the next "
                                   "ordinary jump, " +
                                   next->caller + ", and the branch plays on past it (set " +
                                   field + " to false unless that is meant)");
    };
    forced(1, branchOneJumpTime, branchOneForcedJump, "branchOneForcedJump");
    forced(2, branchTwoJumpTime, branchTwoForcedJump, "branchTwoForcedJump");
}

}  // namespace VEL::Interactables
