// The load-time check helpers, as the chapter player's components name them.
#pragma once

#include "platform/core/CheckContext.h"

namespace VEL::Checks {
using Platform::Checks::Required;
using Platform::Checks::SceneName;
}  // namespace VEL::Checks
