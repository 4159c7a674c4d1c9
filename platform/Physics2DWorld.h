#pragma once

namespace Platform {

class Engine;

// The 2D physics world behind bodies and colliders.
class Physics2DWorld {
public:
    explicit Physics2DWorld(Engine& engine);
    ~Physics2DWorld();
    // Before the fixed-step hooks: colliders follow their objects, so the hooks' overlap
    // queries see where things are now.
    void SyncTransforms();
    // After the fixed-step hooks: colliders follow their objects, then the world steps.
    void Step(float dt);

private:
    Engine& engine_;
};

}  // namespace Platform
