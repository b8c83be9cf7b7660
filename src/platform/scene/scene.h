// The scene: owns every scene object, runs the component lifecycle, lookups and deferred destruction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace engine {

class World;

// A recipe that builds a fresh hierarchy and returns its root. Builders create objects with
// Scene::create_object and configure components' fields; the components' creation steps run
// after the whole hierarchy is built.
class Template {
public:
    using Builder = std::function<SceneObject&(Scene&)>;
    Template() = default;
    Template(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::make_shared<Builder>(std::move(builder))) {}
    const std::string& name() const { return name_; }
    bool valid() const { return builder_ != nullptr; }
    SceneObject& build(Scene& scene) const { return (*builder_)(scene); }

private:
    std::string name_;
    std::shared_ptr<const Builder> builder_;
};

class Scene {
public:
    explicit Scene(World& world);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return world_; }

    // A new object at the origin of its parent (or of the world).
    SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
    // Builds the template under `parent` and places its root at the world pose.
    SceneObject& instantiate(const Template& t, Vec3 position, Quat rotation = quat::identity,
                             SceneObject* parent = nullptr);
    // Builds the template under `parent`, keeping the root's local pose from the builder.
    SceneObject& instantiate(const Template& t, SceneObject* parent = nullptr);

    // Deferred to the end of the frame; the object (with its children) is at once invisible to
    // every lookup and every Ref to it reads as null; its routines stop now.
    void destroy(SceneObject& object);
    void destroy(Component& component);

    // Lookups see only active, not destroyed objects, in hierarchy order.
    SceneObject* find(std::string_view name) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    template <class T> T* find_object_of_type(bool include_inactive = false) const {
        const std::vector<T*>& all = objects_of_type<T>(include_inactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T> std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        return objects_of_type<T>(include_inactive);
    }
    // The same answer without a copy, kept until the hierarchy changes where it holds a T (an
    // object with a T made active or inactive, re-parented, destroyed; a T added or destroyed).
    // Walk a copy instead when the walk itself may change the hierarchy.
    template <class T> const std::vector<T*>& objects_of_type(bool include_inactive = false) const;
    // Bumped on every change that can change a lookup's answer.
    unsigned long long hierarchy_version() const { return hierarchy_version_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t object_count() const { return objects_.size(); }
    size_t component_count() const { return components_.size(); }

    // While loading, creation steps wait; end_load runs them in the order the components were
    // added, so a whole scene or template is built before any of it is created.
    void begin_load() { ++load_depth_; }
    void end_load();
    bool loading() const { return load_depth_ > 0; }

    // Frame steps, called by the world.
    void run_fixed_updates();
    void run_starts();
    void run_updates();
    void run_late_updates();
    void flush_destroyed();

private:
    friend class SceneObject;
    friend class Component;

    void add_root(SceneObject* o);
    void remove_root(SceneObject* o);
    void component_attached(Component* c);
    void activate_component(Component* c);
    void deactivate_component(Component* c);
    void queue_start(Component* c);
    void mark_destroyed(SceneObject& o);
    void finish_destroy(Component& c);
    // The components a tick pass calls, in attach order. A component whose class leaves a tick
    // as the engine's empty one is dropped from that pass's list the first time it is called.
    enum TickPass { fixed_pass, update_pass, late_pass, pass_count };
    template <class Fn> void tick(TickPass pass, Fn&& fn);
    // A change that can change lookups: only the type lists that hold (or would hold) the
    // components named are walked again. `activity` says only which objects are active changed,
    // which the lists over all objects do not see.
    void hierarchy_changed(Component& c);
    void hierarchy_changed(const SceneObject& object, bool activity, bool with_children);
    void stale_lists_of(Component& c, bool activity);
    // Whether a walk over the active objects reaches `o`: neither it nor any object above it is
    // destroyed or inactive.
    static bool walk_reaches(const SceneObject& o);

    struct TypeListBase {
        virtual ~TypeListBase() = default;
        virtual bool holds_kind(Component* c) const = 0;
        bool stale = true;
    };
    template <class T> struct TypeList : TypeListBase {
        bool holds_kind(Component* c) const override { return detail::component_kind<T>(c) != nullptr; }
        std::vector<T*> items;
    };

    World& world_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_; // every attached component, in attach order
    std::vector<Component*> pending_create_;
    std::vector<Component*> pending_start_;
    std::vector<Component*> start_batch_, start_waiting_; // run_starts' own, kept for their capacity
    // Counts activate_component calls, the only way a component is queued for its start or a
    // waiting one can come active; run_starts walks its list only when this moved.
    unsigned long long activations_ = 0;
    unsigned long long activations_seen_by_starts_ = 0;
    std::vector<SceneObject*> pending_destroy_;
    std::vector<Component*> pending_destroy_components_;
    std::vector<Component*> tick_lists_[pass_count];
    // By detail::type_number<T>(), twice: active objects only, and all.
    mutable std::vector<std::unique_ptr<TypeListBase>> type_lists_[2];
    mutable std::vector<TypeListBase*> made_lists_[2]; // the same lists, only those made
    unsigned long long hierarchy_version_ = 0;
    int load_depth_ = 0;
    bool tearing_down_ = false;
    bool flushing_ = false; // inside flush_destroyed
};

template <class T> const std::vector<T*>& Scene::objects_of_type(bool include_inactive) const {
    auto& lists = type_lists_[include_inactive ? 1 : 0];
    const size_t number = static_cast<size_t>(detail::type_number<T>());
    if (lists.size() <= number) lists.resize(number + 1);
    if (!lists[number]) {
        lists[number] = std::make_unique<TypeList<T>>();
        made_lists_[include_inactive ? 1 : 0].push_back(lists[number].get());
    }
    auto& list = static_cast<TypeList<T>&>(*lists[number]);
    if (!list.stale) return list.items;
    list.items.clear();
    if (!include_inactive) {
        // Only which objects are active changes most often (effects shown and hidden), and the
        // list over all objects does not hear of that: the active ones are picked from it, in
        // its order, which is the walk's, by the walk's own test of each object on the way down.
        for (T* t : objects_of_type<T>(true))
            if (walk_reaches(t->object())) list.items.push_back(t);
        list.stale = false;
        return list.items;
    }
    for (SceneObject* r : roots_)
        r->visit_children_first(include_inactive, [&](const SceneObject& o) {
            for (const auto& c : o.components())
                if (T* t = detail::component_as<T>(c.get())) list.items.push_back(t);
            return true;
        });
    list.stale = false;
    return list.items;
}

} // namespace engine
