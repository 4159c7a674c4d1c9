// The load-time check helpers, as the page player's components name them.
#pragma once

#include "platform/core/CheckContext.h"

namespace Veltrane::Checks {
using Platform::Checks::Required;
using Platform::Checks::SceneName;
}  // namespace Veltrane::Checks
