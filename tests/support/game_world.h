// The test world for game code: the engine's test world, with every class-wide field of the game
// reset before the world is made and again after it is gone.
#pragma once

#include <cstdint>

#include "content/class_fields.h"
#include "support/test_world.h"

namespace testsupport {

// Resets before the base builds its world (the base constructor runs first, but builds nothing
// of the game) and after the world has ended, so no test sees another's singletons.
class GameWorld : public TestWorld {
public:
    explicit GameWorld(std::uint64_t seed = kSeed) : TestWorld(seed) { content::reset_class_fields(); }
    ~GameWorld() override {
        end_world();
        content::reset_class_fields();
    }

protected:
    void between_worlds() override { content::reset_class_fields(); }
};

} // namespace testsupport
