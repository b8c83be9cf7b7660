// The scene: object ownership, the lifecycle of components, lookups and deferred destruction.
//
// Sections: objects and templates | lifecycle | frame ticks | lookups | destruction
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/core/check.h"

#include "platform/routine/scheduler.h"
#include "platform/world.h"

namespace engine {

Scene::Scene(World& world) : world_(world) {}

Scene::~Scene() {
    // Give every created component its on_disable/on_destroy, so engine services release what
    // they hold (physics bodies, audio voices) before the services themselves go.
    tearing_down_ = true;
    world_.routines().stop_all();
    for (Component* c : components_) {
        if (c->destroy_called_) continue;
        if (c->enable_called_) {
            c->enable_called_ = false;
            c->on_disable();
        }
        if (c->created_) {
            c->destroy_called_ = true;
            c->on_destroy();
        }
    }
}

// ---- objects and templates ----

SceneObject& Scene::create_object(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    objects_.push_back(std::move(owned));
    o.parent_ = parent;
    if (parent)
        parent->children_.push_back(&o);
    else
        roots_.push_back(&o);
    o.active_in_hierarchy_ = parent ? parent->active_in_hierarchy_ : true;
    ++hierarchy_version_; // no components yet: no list changes
    return o;
}

SceneObject& Scene::instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
    begin_load();
    SceneObject& root = t.build(*this);
    root.set_parent(parent, false);
    root.transform().set_position_and_rotation(position, rotation);
    end_load();
    return root;
}

SceneObject& Scene::instantiate(const Template& t, SceneObject* parent) {
    begin_load();
    SceneObject& root = t.build(*this);
    root.set_parent(parent, false);
    end_load();
    return root;
}

void Scene::stale_lists_of(Component& c, bool activity) {
    for (int kind = 0; kind < (activity ? 1 : 2); ++kind)
        for (TypeListBase* list : made_lists_[kind])
            if (!list->stale && list->holds_kind(&c)) list->stale = true;
}

bool Scene::walk_reaches(const SceneObject& o) {
    for (const SceneObject* at = &o; at; at = at->parent())
        if (at->destroyed() || !at->active_in_hierarchy()) return false;
    return true;
}

void Scene::hierarchy_changed(Component& c) {
    ++hierarchy_version_;
    stale_lists_of(c, false);
}

// Every component below `object` (destroyed or inactive ones too: they may still be listed).
void Scene::hierarchy_changed(const SceneObject& object, bool activity, bool with_children) {
    ++hierarchy_version_;
    auto walk = [&](auto& self, const SceneObject& o) -> void {
        for (const auto& c : o.components_)
            stale_lists_of(*c, activity);
        if (with_children)
            for (const SceneObject* child : o.children_)
                self(self, *child);
    };
    walk(walk, object);
}

void Scene::add_root(SceneObject* o) {
    roots_.push_back(o);
    ++hierarchy_version_; // the callers name what moved
}

void Scene::remove_root(SceneObject* o) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    ++hierarchy_version_;
}

// ---- lifecycle ----

void Scene::component_attached(Component* c) {
    components_.push_back(c);
    constexpr Component::Idle bit[pass_count] = {Component::idle_fixed, Component::idle_update,
                                                 Component::idle_late};
    for (int pass = 0; pass < pass_count; ++pass)
        if (!(c->idle_ & bit[pass])) tick_lists_[pass].push_back(c);
    hierarchy_changed(*c);
    if (c->object_->active_in_hierarchy()) activate_component(c);
}

void Scene::activate_component(Component* c) {
    ++activations_;
    if (c->destroyed_) return;
    if (loading()) {
        if (std::find(pending_create_.begin(), pending_create_.end(), c) == pending_create_.end())
            pending_create_.push_back(c);
        return;
    }
    if (!c->created_) {
        c->created_ = true;
        c->on_create();
    }
    // on_create may have deactivated the object or disabled the component.
    if (c->enabled_ && !c->enable_called_ && !c->destroyed_ && c->object_->active_in_hierarchy()) {
        c->enable_called_ = true;
        c->on_enable();
    }
    queue_start(c);
}

void Scene::deactivate_component(Component* c) {
    if (c->enable_called_) {
        c->enable_called_ = false;
        c->on_disable();
    }
    world_.routines().stop_host(c);
}

void Scene::queue_start(Component* c) {
    if (c->started_ || c->start_queued_ || c->destroyed_) return;
    c->start_queued_ = true;
    pending_start_.push_back(c);
}

void Scene::end_load() {
    if (load_depth_ == 0 || --load_depth_ > 0) return;
    while (!pending_create_.empty()) {
        auto batch = std::move(pending_create_);
        pending_create_.clear();
        for (Component* c : batch)
            if (!c->destroyed_ && c->object_->active_in_hierarchy()) activate_component(c);
    }
}

// ---- frame ticks ----

template <class Fn> void Scene::tick(TickPass pass, Fn&& fn) {
    std::vector<Component*>& list = tick_lists_[pass];
    const Component::Idle idle = pass == fixed_pass    ? Component::idle_fixed
                                 : pass == update_pass ? Component::idle_update
                                                       : Component::idle_late;
    // Components added during the pass wait for the next one.
    const size_t n = list.size();
    const unsigned long long marks = Component::idle_marks_;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // is_active_and_enabled(), spelt out: this runs for every ticking component, every frame.
        if (c->started_ && c->enabled_ && !c->destroyed_ && c->object_ && c->object_->active_in_hierarchy())
            fn(*c);
    }
    // A component called that turned out idle marked itself; only then is there one to drop.
    if (Component::idle_marks_ != marks)
        list.erase(std::remove_if(list.begin(), list.end(), [idle](Component* c) { return c->idle_ & idle; }),
                   list.end());
}

void Scene::run_fixed_updates() {
    tick(fixed_pass, [](Component& c) { c.on_fixed_update(); });
}

void Scene::run_starts() {
    // Components created by a start step start in the same pass. The two lists are kept
    // between frames, so a component waiting for its object costs no allocation a frame.
    // With no activation since the last pass began, nothing new is queued and every component
    // still waiting is still inactive: the walk would leave the list as it is.
    if (activations_ == activations_seen_by_starts_) return;
    activations_seen_by_starts_ = activations_; // those during this pass are seen by the next
    start_waiting_.clear();
    while (!pending_start_.empty()) {
        start_batch_.swap(pending_start_);
        for (Component* c : start_batch_) {
            if (c->destroyed_) continue;
            if (!c->is_active_and_enabled()) {
                start_waiting_.push_back(c);
                continue;
            }
            c->started_ = true;
            c->on_start();
        }
        start_batch_.clear();
    }
    pending_start_.swap(start_waiting_);
}

void Scene::run_updates() {
    tick(update_pass, [](Component& c) { c.on_update(); });
}

void Scene::run_late_updates() {
    tick(late_pass, [](Component& c) { c.on_late_update(); });
}

// ---- lookups ----

SceneObject* Scene::find(std::string_view name) const {
    SceneObject* found = nullptr;
    for (SceneObject* r : roots_) {
        r->visit_children_first(false, [&](const SceneObject& o) {
            if (o.name() == name) found = const_cast<SceneObject*>(&o);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

SceneObject* Scene::find_with_tag(std::string_view tag) const {
    SceneObject* found = nullptr;
    for (SceneObject* r : roots_) {
        r->visit_children_first(false, [&](const SceneObject& o) {
            if (o.tag() == tag) found = const_cast<SceneObject*>(&o);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

std::vector<SceneObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* r : roots_)
        r->visit_children_first(false, [&](const SceneObject& o) {
            if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
            return true;
        });
    return out;
}

// ---- destruction ----

void Scene::destroy(SceneObject& object) {
    if (object.destroyed_) return;
    ENGINE_CHECK(!flushing_,
                 "\"" + object.name() + "\" was destroyed from a destroy step; destroy it earlier");
    // Leave the hierarchy now (the parent pointer stays, so the pose reads the same until the
    // end of the frame), then mark the whole subtree.
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    } else {
        remove_root(&object);
    }
    mark_destroyed(object);
    pending_destroy_.push_back(&object);
    hierarchy_changed(object, false, true);
}

void Scene::mark_destroyed(SceneObject& o) {
    o.destroyed_ = true;
    o.mark_dead();
    for (auto& c : o.components_) {
        c->destroyed_ = true;
        c->mark_dead();
        world_.routines().stop_host(c.get());
    }
    for (SceneObject* child : o.children_)
        mark_destroyed(*child);
}

void Scene::destroy(Component& component) {
    if (component.destroyed_) return;
    ENGINE_CHECK(!flushing_, "a component of \"" + component.name() +
                                 "\" was destroyed from a destroy step; destroy it earlier");
    component.destroyed_ = true;
    component.mark_dead();
    world_.routines().stop_host(&component);
    pending_destroy_components_.push_back(&component);
    hierarchy_changed(component);
}

void Scene::finish_destroy(Component& c) {
    if (c.destroy_called_) return;
    c.destroy_called_ = true;
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
    if (c.created_) c.on_destroy();
}

void Scene::flush_destroyed() {
    // Destroy steps that destroy more are misuse; in a release build the loop still carries
    // them out in this flush.
    flushing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{flushing_};
    while (!pending_destroy_.empty() || !pending_destroy_components_.empty()) {
        auto objects = std::move(pending_destroy_);
        pending_destroy_.clear();
        auto comps = std::move(pending_destroy_components_);
        pending_destroy_components_.clear();

        for (Component* c : comps)
            finish_destroy(*c);
        std::vector<SceneObject*> stack(objects.begin(), objects.end());
        std::vector<SceneObject*> flushed; // this pass's objects, with their subtrees
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            flushed.push_back(o);
            for (auto& c : o->components_)
                finish_destroy(*c);
            for (SceneObject* child : o->children_)
                stack.push_back(child);
        }

        // Free: components removed from their objects, then the objects themselves.
        auto dead_component = [](Component* c) { return c->destroy_called_ && c->destroyed_; };
        components_.erase(std::remove_if(components_.begin(), components_.end(), dead_component),
                          components_.end());
        for (auto& list : tick_lists_)
            list.erase(std::remove_if(list.begin(), list.end(), dead_component), list.end());
        pending_start_.erase(std::remove_if(pending_start_.begin(), pending_start_.end(), dead_component),
                             pending_start_.end());
        for (Component* c : comps) {
            auto& list = c->object_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        // Only what this pass carried out: an object destroyed by a destroy step of this pass
        // is marked already, but its own destroy steps run in the next pass, so it stays till then.
        std::sort(flushed.begin(), flushed.end());
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [&flushed](const auto& o) {
                                          return std::binary_search(flushed.begin(), flushed.end(), o.get());
                                      }),
                       objects_.end());
    }
}

} // namespace engine
