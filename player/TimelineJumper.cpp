/*
 * Forwards jumpTime to the shared ChapterDirector, which must exist by then.
 */
#include "player/TimelineJumper.h"

#include "player/ChapterDirector.h"

namespace VEL::Utility {

void TimelineJumper::TimelineJump() {
    Managers::ChapterDirector::reference->JumpToTime(jumpTime);
}

}  // namespace VEL::Utility
