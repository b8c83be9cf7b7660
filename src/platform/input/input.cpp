// Input state: raw backend events become per-frame touch phases.
#include "platform/input/input.h"

#include <algorithm>

namespace engine {

const char* to_string(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::began:
        return "began";
    case TouchPhase::moved:
        return "moved";
    case TouchPhase::stationary:
        return "stationary";
    case TouchPhase::ended:
        return "ended";
    case TouchPhase::cancelled:
        return "cancelled";
    }
    return "began";
}

// Adds the stored value and the arrow keys, so opposite arrows held together cancel out, and a
// name never set starts from 0.
float Input::axis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    float v = it == axes_.end() ? 0.0f : it->second;
    // The arrow keys drive the two standard axes as well.
    if (name == "Horizontal") v += (key_held(Key::right) ? 1.0f : 0.0f) - (key_held(Key::left) ? 1.0f : 0.0f);
    if (name == "Vertical") v += (key_held(Key::up) ? 1.0f : 0.0f) - (key_held(Key::down) ? 1.0f : 0.0f);
    // Clamped again because the sum can leave the range: a stored 0.5 with the right arrow held
    // makes 1.5 and reads as 1.
    return std::clamp(v, -1.0f, 1.0f);
}

void Input::set_axis(std::string_view name, float value) {
    // Takes effect at once, without waiting for begin_frame(), and holds until the same name is
    // set again.
    axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
    if (recorder_) {
        InputEvent e{InputEvent::Kind::axis};
        e.text = std::string(name);
        // The value goes out unclamped; feeding it back through set_axis() clamps it to the same
        // result.
        e.value = value;
        recorder_->record(e);
    }
}

void Input::set_pointer(Vec2 position) {
    pointer_ = position;
    if (recorder_) {
        InputEvent e{InputEvent::Kind::pointer};
        e.position = position;
        recorder_->record(e);
    }
}

void Input::type_text(std::string_view text) {
    pending_text_ += text;
    if (recorder_) {
        InputEvent e{InputEvent::Kind::text};
        e.text = std::string(text);
        recorder_->record(e);
    }
}

void Input::lose_focus() {
    // Held here until begin_frame() publishes it, so the game sees the loss for one whole frame.
    pending_focus_lost_ = true;
    record_action("focus lost");
}

void Input::record_action(std::string action) {
    if (!recorder_) return;
    InputEvent e{InputEvent::Kind::action};
    e.text = std::move(action);
    recorder_->record(e);
}

// Uses recorder_ unchecked: callers test it first.
void Input::record_touch(InputEvent::Kind kind, int finger_id, Vec2 position) {
    InputEvent e{kind};
    e.finger = finger_id;
    e.position = position;
    recorder_->record(e);
}

bool Input::key_held(Key k) const {
    auto it = held_.find(static_cast<int>(k));
    return it != held_.end() && it->second;
}

bool Input::key_pressed(Key k) const {
    return std::find(pressed_.begin(), pressed_.end(), k) != pressed_.end();
}

void Input::key_event(Key k, bool down) {
    if (recorder_) {
        InputEvent e{InputEvent::Kind::key};
        e.key = static_cast<int>(k);
        e.down = down;
        recorder_->record(e);
    }
    // Must run before held_ is updated: a repeated down for a key already held then adds no new
    // press. A key pressed and released between two frames still counts as pressed, though no
    // longer held.
    if (down && !key_held(k)) pending_pressed_.push_back(k);
    held_[static_cast<int>(k)] = down;
}

void Input::touch_down(int finger_id, Vec2 position) {
    // Only queued: touches_ stays as it is until begin_frame() gives the event a phase.
    queue_.push_back({EventKind::down, finger_id, position});
    if (recorder_) record_touch(InputEvent::Kind::touch_down, finger_id, position);
}
void Input::touch_move(int finger_id, Vec2 position) {
    queue_.push_back({EventKind::move, finger_id, position});
    if (recorder_) record_touch(InputEvent::Kind::touch_move, finger_id, position);
}
void Input::touch_up(int finger_id, Vec2 position) {
    queue_.push_back({EventKind::up, finger_id, position});
    if (recorder_) record_touch(InputEvent::Kind::touch_up, finger_id, position);
}
void Input::touch_cancel(int finger_id) {
    queue_.push_back({EventKind::cancel, finger_id, {}});
    if (recorder_) record_touch(InputEvent::Kind::touch_cancel, finger_id, {});
}

void Input::mark_on_ui(int finger_id) {
    if (Touch* t = find(finger_id)) t->on_ui = true;
}

// The pointer goes into touches_, so adding or erasing a touch can invalidate it.
Touch* Input::find(int finger_id) {
    for (Touch& t : touches_)
        if (t.finger_id == finger_id) return &t;
    return nullptr;
}

void Input::begin_frame() {
    focus_lost_ = pending_focus_lost_;
    pending_focus_lost_ = false;
    // Fingers that ended last frame are gone; the rest stand still unless an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
                                  }),
                   touches_.end());
    // The delta restarts at zero because the events below add to it. The mark on_ui is left alone,
    // so it lasts as long as the touch.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.delta_position = Vec2{0.0f};
    }

    std::vector<Event> later;
    std::vector<int> began_now;
    // Once one event of a finger is put off, its later ones are too, which keeps their order.
    // Down, move, up queued together give began in this frame; the next applies the move and the
    // up and shows ended, with the whole movement in the delta.
    for (const Event& e : queue_) {
        Touch* t = find(e.finger_id);
        const bool fresh = std::find(began_now.begin(), began_now.end(), e.finger_id) != began_now.end();
        // A finger that began this frame keeps "began" for the frame; what follows waits a frame.
        if (fresh || (!later.empty() && std::any_of(later.begin(), later.end(), [&](const Event& l) {
                return l.finger_id == e.finger_id;
            }))) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
        case EventKind::down:
            if (t) {
                later.push_back(e); // still ending; comes back next frame
                break;
            }
            touches_.push_back({e.finger_id, TouchPhase::began, e.position, Vec2{0.0f}});
            began_now.push_back(e.finger_id);
            break;
        case EventKind::move:
            if (!t) break;
            // Several moves in one frame add up: from x 10 to 14 to 20 gives 4 + 6 = 10.
            t->delta_position += e.position - t->position;
            t->position = e.position;
            if (t->phase != TouchPhase::began) t->phase = TouchPhase::moved;
            break;
        case EventKind::up:
            if (!t) break;
            t->delta_position += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::ended;
            break;
        case EventKind::cancel:
            if (t) t->phase = TouchPhase::cancelled;
            break;
        }
    }
    // Events put off stay ahead of those fed after this frame.
    queue_ = std::move(later);

    // The oldest touch still listed leads the pointer, even in the frame it ends, and overrides
    // set_pointer(). With no touches the last position stays.
    if (!touches_.empty()) pointer_ = touches_.front().position;
    pointer_down_ = std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) {
        return t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled;
    });
    // Replaces last frame's presses, so each lasts one frame. The clear that follows is needed
    // because a moved-from container has no guaranteed content.
    pressed_ = std::move(pending_pressed_);
    pending_pressed_.clear();
    text_ = std::move(pending_text_);
    pending_text_.clear();
}

} // namespace engine
