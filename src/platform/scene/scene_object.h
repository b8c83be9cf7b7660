// A scene object: name, tag, layer, active flag, place in the hierarchy, transform, components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace engine {

class Component;
class Scene;
class World;

namespace detail {
// A small dense number per C++ type, handed out on first use; component lookups index their
// cast tables with it instead of asking RTTI on every call.
int next_type_number();
template <class T> int type_number() {
    static const int number = next_type_number();
    return number;
}
// The live component as a T (or derived), else null; defined with Component.
template <class T> T* component_as(Component* c);
} // namespace detail

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& scene() const { return scene_; }
    World& world() const;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);
    bool destroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const { return children_.at(static_cast<size_t>(index)); }
    int sibling_index() const;
    // Keeps the world pose by default, like dragging an object onto another in an editor.
    void set_parent(SceneObject* parent, bool keep_world_pose = true);
    // A direct child by name, or a path "a/b/c"; destroyed children are skipped.
    SceneObject* find_child(std::string_view path) const;
    bool is_child_of(const SceneObject& ancestor) const;

    template <class T, class... Args> T& add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), detail::type_number<T>(), T::template idle_of_class<T>());
        return ref;
    }

    // First component of type T (or derived), skipping destroyed ones.
    template <class T> T* get_component() const {
        for (const auto& c : components_)
            if (T* t = detail::component_as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (T* t = detail::component_as<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then children depth first in sibling order; inactive objects are
    // skipped (with their children) unless include_inactive.
    template <class T> T* get_component_in_children(bool include_inactive = false) const {
        T* found = nullptr;
        visit_children_first(include_inactive, [&](const SceneObject& o) {
            found = o.get_component<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        visit_children_first(include_inactive, [&](const SceneObject& o) {
            for (T* t : o.get_components<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* get_component_in_parent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Depth-first over this object and its descendants; fn returns false to stop.
    template <class Fn> bool visit_children_first(bool include_inactive, Fn&& fn) const {
        if (destroyed_ || (!include_inactive && !active_in_hierarchy_)) return true;
        if (!fn(*this)) return false;
        for (SceneObject* c : children_)
            if (!c->visit_children_first(include_inactive, fn)) return false;
        return true;
    }

private:
    friend class Scene;
    friend class Transform;

    void attach(std::unique_ptr<Component> component, int type_number, unsigned char idle_ticks);
    void refresh_active(bool parent_active);

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false; // set when the object joins the scene
    bool destroyed_ = false;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// A transform's quick reads, here where its object's place in the hierarchy is known: they run
// for every body in every physics step and for most game code's reads of a pose.

inline Transform* Transform::parent() const {
    SceneObject* p = owner_.parent_;
    return p ? &p->transform_ : nullptr;
}

// What refresh_world finds first, tested before calling it.
inline void Transform::ensure_world() const {
    if (world_stale_ || owner_.destroyed_) refresh_world();
}

inline Vec3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return local_position_;
    // A destroyed object no longer hears of its parent's moves: it is never kept.
    if (position_known_ && !owner_.destroyed_) return world_position_;
    return position_through(*p);
}

inline Quat Transform::rotation() const {
    ensure_world();
    return world_rotation_;
}

inline Vec3 Transform::lossy_scale() const {
    ensure_world();
    return world_scale_;
}

inline unsigned long long Transform::version() const {
    unsigned long long v = version_;
    for (const SceneObject* p = owner_.parent_; p; p = p->parent_)
        if (p->transform_.version_ > v) v = p->transform_.version_;
    return v;
}

} // namespace engine
