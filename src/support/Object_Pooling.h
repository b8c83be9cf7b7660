// The effect pool: copies of effect templates made once, then placed in turn wherever an effect is wanted.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"

class Object_Pooling : public engine::Component {
public:
    // One kind of pooled object. A size below 1 or a tag used twice is refused by the content
    // loader; at run time such a pool is skipped with an error in the log.
    struct Pool {
        std::string tag;
        engine::Template prefab;
        int size = 1;
        engine::Transform* Parent = nullptr;
    };

    static inline Object_Pooling* instance = nullptr;

    std::vector<Pool> Pools; // configured
    // Each queue is a ring: the head is handed out and goes back to the tail at once.
    std::unordered_map<std::string, std::deque<engine::Ref<engine::SceneObject>>> Pool_Dictionnary;

    void init_Pooling();
    // The next copy of the pool `tag`, active and moved to Position; null when there is no such
    // pool. A copy whose previous effect is still playing is simply moved.
    engine::SceneObject* Spawn_Effect(const std::string& tag, engine::Vec3 Position);

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_start() override;
    void on_destroy() override;
};
