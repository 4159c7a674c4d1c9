/*
 * Stores the engine reference and does nothing else on construction.
 */
#include "AppServices.h"

namespace Platform {
AppServices::AppServices(Engine& engine) : engine_(engine) {}
}  // namespace Platform
