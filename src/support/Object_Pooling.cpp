// The effect pool: queues of inactive copies built on the first frame, handed out as a ring.
#include "support/Object_Pooling.h"

#include "platform/core/log.h"

void Object_Pooling::on_create() {
    instance = this;
}

void Object_Pooling::on_start() {
    init_Pooling();
}

void Object_Pooling::on_destroy() {
    if (instance == this) instance = nullptr;
}

void Object_Pooling::init_Pooling() {
    Pool_Dictionnary = {};
    for (const Pool& pool : Pools) {
        // An empty queue would be read from without a test, and a second queue under a tag
        // would silently shadow the first: both are data mistakes, kept out of the map.
        if (pool.size < 1 || !pool.prefab.valid()) {
            engine::log::error("Object_Pooling: pool \"" + pool.tag +
                               "\" needs a template and a size of at least 1");
            continue;
        }
        if (Pool_Dictionnary.contains(pool.tag)) {
            engine::log::error("Object_Pooling: a second pool is tagged \"" + pool.tag + "\"");
            continue;
        }
        std::deque<engine::Ref<engine::SceneObject>> queue;
        for (int i = 0; i < pool.size; ++i) {
            engine::SceneObject& copy = scene().instantiate(pool.prefab);
            copy.set_active(false);
            copy.set_parent(pool.Parent ? &pool.Parent->object() : nullptr);
            queue.emplace_back(copy);
        }
        Pool_Dictionnary.emplace(pool.tag, std::move(queue));
    }
}

engine::SceneObject* Object_Pooling::Spawn_Effect(const std::string& tag, engine::Vec3 Position) {
    auto found = Pool_Dictionnary.find(tag);
    if (found == Pool_Dictionnary.end()) {
        engine::log::info("Dictionnary does'nt cotain key  =   " + tag);
        return nullptr;
    }
    auto& queue = found->second;
    // Copies someone else destroyed leave the ring rather than come back as null.
    while (!queue.empty() && !queue.front())
        queue.pop_front();
    if (queue.empty()) return nullptr;
    engine::Ref<engine::SceneObject> next = queue.front();
    queue.pop_front();
    next->set_active(true);
    next->transform().set_position(Position);
    queue.push_back(next);
    return next.get();
}
