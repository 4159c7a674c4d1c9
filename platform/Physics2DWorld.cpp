/*
 * Keeps the engine reference; syncing and stepping change nothing, whatever the time step.
 */
#include "Physics2DWorld.h"

namespace Platform {

Physics2DWorld::Physics2DWorld(Engine& engine) : engine_(engine) {}
Physics2DWorld::~Physics2DWorld() = default;
void Physics2DWorld::SyncTransforms() {}
void Physics2DWorld::Step(float dt) { (void)dt; }

}  // namespace Platform
