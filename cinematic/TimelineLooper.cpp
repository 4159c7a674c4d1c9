/*
 * Passes jumpTime to the shared director, read afresh at each call.
 */
#include "cinematic/TimelineLooper.h"

#include "cinematic/ComicDirector.h"

namespace VeltraneCinematic {

void TimelineLooper::TimelineJump() {
    ComicDirector::reference->JumpToTime(jumpTime);
}

}  // namespace VeltraneCinematic
