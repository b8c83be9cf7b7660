// Scene objects: hierarchy, activation and component attachment.
#include "platform/scene/scene_object.h"

#include <algorithm>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/world.h"

namespace engine {

// Keeps the parent links, child lists and active flags of scene objects in step with the scene's
// root list. An object without a parent is looked up among the scene's roots, and reparenting
// moves it between the two kinds of list. Both reparenting and set_active end in refresh_active,
// which combines the object's own flag with its parent's state and carries a change down the
// subtree, activating or deactivating components through the scene.
SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

World& SceneObject::world() const {
    return scene_.world();
}

namespace detail {
// Numbers run 0, 1, 2 and so on; type_number<T>() keeps its result in a static, so a type retains
// the number it first drew.
int next_type_number() {
    static int next = 0;
    return next++;
}
} // namespace detail

// Gives the position among the parent's children, or among the scene's roots without a parent; -1
// means the object is in neither list.
int SceneObject::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : scene_.roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool SceneObject::is_child_of(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
    if (parent == parent_ || parent == this || destroyed_) return;
    if (parent && parent->is_child_of(*this)) return; // would make a cycle
    // Read before relinking, because the world pose is computed through parent_.
    const Vec3 world_pos = transform_.position();
    const Quat world_rot = transform_.rotation();
    const Vec3 world_scale = transform_.lossy_scale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        scene_.remove_root(this);
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        scene_.add_root(this);
    scene_.hierarchy_changed(*this, false, true);

    if (keep_world_pose) {
        transform_.set_position(world_pos);
        transform_.set_rotation(world_rot);
        // Local scale is world scale divided by the new parent's: world 6 under a parent of 2
        // stores 3. A zero parent axis keeps the world value instead of dividing.
        const Vec3 ps = parent_ ? parent_->transform_.lossy_scale() : vec3::one;
        auto safe_div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        transform_.set_local_scale(
            {safe_div(world_scale.x, ps.x), safe_div(world_scale.y, ps.y), safe_div(world_scale.z, ps.z)});
    } else {
        // The local values stay, but the cached world pose came from the old parent and must be
        // marked stale.
        transform_.touch();
    }
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Descends one name per slash. An empty path returns this object, and a missing part gives null.
SceneObject* SceneObject::find_child(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

void SceneObject::attach(std::unique_ptr<Component> component, int type_number, unsigned char idle_ticks) {
    // Taken before the move into components_ empties the unique_ptr.
    Component* c = component.get();
    c->object_ = this;
    c->type_number_ = type_number;
    c->idle_ = idle_ticks;
    components_.push_back(std::move(component));
    scene_.component_attached(c);
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active || destroyed_) return;
    active_self_ = active;
    // Under an inactive parent only the object's own flag changes; refresh_active then finds the
    // combined state unchanged and stops.
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void SceneObject::refresh_active(bool parent_active) {
    const bool now = parent_active && active_self_ && !destroyed_;
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    // Going inactive hides the children at once, before their own flags follow; coming active
    // shows each child only once its own flag is set.
    scene_.hierarchy_changed(*this, true, !now);
    // Parents first, then children, each object's components in order. The lists are copied:
    // the callbacks may add components or children.
    if (now) {
        // Indexing with size() read afresh survives a callback that appends a component and
        // reallocates the vector.
        for (size_t i = 0; i < components_.size(); ++i)
            if (active_in_hierarchy_) scene_.activate_component(components_[i].get());
    } else {
        for (size_t i = 0; i < components_.size(); ++i)
            scene_.deactivate_component(components_[i].get());
    }
    const auto kids = children_;
    // Skips a child that a callback has moved elsewhere, and passes the current flag, which a
    // callback may have changed.
    for (SceneObject* c : kids)
        if (c->parent_ == this) c->refresh_active(active_in_hierarchy_);
}

} // namespace engine
