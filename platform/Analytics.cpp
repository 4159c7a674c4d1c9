/*
 * Binds the engine reference; the constructor does no other work.
 */
#include "Analytics.h"

namespace Platform {
Analytics::Analytics(Engine& engine) : engine_(engine) {}
}  // namespace Platform
