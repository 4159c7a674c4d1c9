// The load-time check helpers, as the cinematic player's components name them.
#pragma once

#include "platform/core/CheckContext.h"

namespace VeltraneCinematic::Checks {
using Platform::Checks::Required;
using Platform::Checks::SceneName;
}  // namespace VeltraneCinematic::Checks
