// Touch, pointer, keyboard and named-axis state for one frame, fed by a backend (headless scripts,
// the desktop window) as raw events and turned into phases at the start of every frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_recorder.h"

namespace engine {

enum class TouchPhase { began, moved, stationary, ended, cancelled };
const char* to_string(TouchPhase phase);

// Positions are in pixels with the origin at the bottom-left corner, y growing upward.
struct Touch {
    int finger_id = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position{0.0f};
    Vec2 delta_position{0.0f};
    // The UI took this touch: it went down on one of the UI's raycast targets (a control, or a
    // panel that stops presses). It keeps the mark until it lifts, so the game's own swipe
    // listeners can leave a press that was meant for the UI alone.
    bool on_ui = false;
};

enum class Key { left, right, up, down, escape, backspace, enter, space, other };

class Input {
public:
    // ---- what the game reads ----
    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    // Follows the touch that is down (or the mouse); stays where it was last seen.
    Vec2 pointer_position() const { return pointer_; }
    bool pointer_down() const { return pointer_down_; }
    // "Horizontal" and "Vertical", in [-1, 1]; 0 for an unknown name.
    float axis(std::string_view name) const;
    bool key_held(Key k) const;
    bool key_pressed(Key k) const; // this frame
    const std::string& text_typed() const { return text_; }
    // The window (the phone's app) lost the player's attention this frame: another window took
    // the focus, or the app went to the background.
    bool focus_lost() const { return focus_lost_; }

    // ---- what a backend feeds (between frames) ----
    void touch_down(int finger_id, Vec2 position);
    void touch_move(int finger_id, Vec2 position);
    void touch_up(int finger_id, Vec2 position);
    void touch_cancel(int finger_id);
    void set_pointer(Vec2 position);
    void set_axis(std::string_view name, float value); // clamped to [-1, 1]
    void key_event(Key k, bool down);
    void type_text(std::string_view text);
    // Recorded as the action "focus lost", so a replay pauses where the recorded game did.
    void lose_focus();
    // Marks the finger as taken by the UI for the rest of its touch (see Touch::on_ui). Called by
    // the UI in the frame the finger went down; a finger that is not down is ignored.
    void mark_on_ui(int finger_id);

    // ---- recording ----
    // Every event fed above is also handed to the recorder, when one is set (a replay file being
    // written). Things done to the game that are not input (a script's click, an advert closed)
    // reach it through record_action. The recorder must outlive its use here.
    void set_recorder(InputRecorder* recorder) { recorder_ = recorder; }
    InputRecorder* recorder() const { return recorder_; }
    void record_action(std::string action);

    // ---- frame loop ----
    // Applies the queued events: a finger that went down is "began" for one frame, then
    // "moved" or "stationary"; a finger that went up is "ended" for one frame, then gone.
    // A press and release queued before the same frame still show as began, then ended.
    void begin_frame();
    void end_frame() {}

private:
    enum class EventKind { down, move, up, cancel };
    struct Event {
        EventKind kind;
        int finger_id;
        Vec2 position;
    };
    Touch* find(int finger_id);
    void record_touch(InputEvent::Kind kind, int finger_id, Vec2 position);

    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    Vec2 pointer_{0.0f};
    bool pointer_down_ = false;
    std::unordered_map<std::string, float> axes_;
    std::unordered_map<int, bool> held_;
    std::vector<Key> pressed_;
    std::vector<Key> pending_pressed_;
    std::string text_;
    std::string pending_text_;
    InputRecorder* recorder_ = nullptr;
    bool focus_lost_ = false;
    bool pending_focus_lost_ = false;
};

} // namespace engine
