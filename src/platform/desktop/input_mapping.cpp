// InputMapping: SDL mouse, finger, key and text events, and the escape key's two meanings.
#include "platform/desktop/input_mapping.h"

#include <SDL2/SDL.h>

#include <optional>

#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine::desktop {

namespace {

// Translates SDL events, one at a time, into calls on the world's input. Positions pass through
// to_pixels(), which relies on the sizes last given to set_sizes(); fingers get small touch ids,
// and keys update the held state from which the two axes are computed. While an overlay shows, new
// presses go to it, but moves and releases of touches already begun still reach the game.
// follow_focus() works apart from the events and switches SDL's text input when the focused state
// changes.
std::optional<Key> key_of(SDL_Keycode code) {
    switch (code) {
    case SDLK_LEFT:
        return Key::left;
    case SDLK_RIGHT:
        return Key::right;
    case SDLK_UP:
        return Key::up;
    case SDLK_DOWN:
        return Key::down;
    case SDLK_ESCAPE:
        return Key::escape;
    case SDLK_AC_BACK:
        return Key::escape; // a phone's back button
    case SDLK_BACKSPACE:
        return Key::backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::enter;
    case SDLK_SPACE:
        return Key::space;
    default:
        return std::nullopt;
    }
}

// Has to run after key_event(), as it reads the held keys. Opposite keys cancel out: left and
// right together give 0.
void update_axes(Input& input) {
    const auto held = [&](Key k) { return input.key_held(k) ? 1.0f : 0.0f; };
    input.set_axis("Horizontal", held(Key::right) - held(Key::left));
    input.set_axis("Vertical", held(Key::up) - held(Key::down));
}

} // namespace

void InputMapping::set_sizes(int window_w, int window_h, int drawable_w, int drawable_h) {
    // At least 1 each way, so that to_pixels() never divides by zero.
    window_ = {static_cast<float>(std::max(1, window_w)), static_cast<float>(std::max(1, window_h))};
    drawable_ = {static_cast<float>(std::max(1, drawable_w)), static_cast<float>(std::max(1, drawable_h))};
}

Vec2 InputMapping::to_pixels(float window_x, float window_y) const {
    // For a 540x960 window with a 1080x1920 drawable the scale is 2, and window point (100, 200)
    // becomes pixel (200, 1520).
    const Vec2 scale = drawable_ / window_;
    return {window_x * scale.x, drawable_.y - window_y * scale.y};
}

int InputMapping::finger_for(long long sdl_finger) {
    if (auto it = fingers_.find(sdl_finger); it != fingers_.end()) return it->second;
    // The lowest id not taken, the mouse holding 0 while its button is down: the first finger on
    // the glass is touch 0, as on a phone.
    int id = 0;
    // With the mouse button down and another finger on id 1, a new finger gets 2; once id 1 is
    // freed, the next one gets 1.
    for (;; ++id) {
        bool taken = mouse_down_ && id == 0;
        for (const auto& [key, used] : fingers_)
            taken = taken || used == id;
        if (!taken) break;
    }
    fingers_[sdl_finger] = id;
    return id;
}

bool InputMapping::handle(World& world, const SDL_Event& e) {
    Input& input = world.input();
    // An unset callback counts as no overlay.
    const bool covered = overlay_showing && overlay_showing();
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN: {
        // SDL can also report a touch as a mouse event; those are skipped because the finger
        // events below handle the same touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        const Vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input.set_pointer(p);
        // The press is kept from the game whatever overlay_press returns. mouse_down_ stays as it
        // was, so a press that began here leads to no touch move or release.
        if (covered) {
            if (overlay_press) overlay_press(p);
            return true;
        }
        mouse_down_ = true;
        input.touch_down(0, p);
        return true;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        const Vec2 p = to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input.set_pointer(p);
        if (mouse_down_) input.touch_move(0, p);
        return true;
    }
    case SDL_MOUSEBUTTONUP: {
        // Without a press that reached the game there is no touch 0 of the mouse to end. The
        // overlay is not asked here, so a drag begun before it appeared still ends.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_)
            return true;
        const Vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouse_down_ = false;
        input.set_pointer(p);
        input.touch_up(0, p);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        const Vec2 p = to_pixels(e.tfinger.x * window_.x, e.tfinger.y * window_.y);
        if (e.type == SDL_FINGERDOWN && covered) {
            if (overlay_press) overlay_press(p);
            return true;
        }
        const long long key = static_cast<long long>(e.tfinger.fingerId);
        // A finger whose press went to the overlay has no entry; letting it through would make
        // finger_for() give it an id for a touch that never began.
        if (e.type != SDL_FINGERDOWN && !fingers_.count(key)) return true;
        const int id = finger_for(key);
        input.set_pointer(p);
        if (e.type == SDL_FINGERDOWN) input.touch_down(id, p);
        if (e.type == SDL_FINGERMOTION) input.touch_move(id, p);
        if (e.type == SDL_FINGERUP) {
            input.touch_up(id, p);
            // Frees the id for the next finger that comes down.
            fingers_.erase(key);
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const std::optional<Key> k = key_of(e.key.keysym.sym);
        if (!k) return true;
        const bool down = e.type == SDL_KEYDOWN;
        // Escape first closes the field being typed in; only with nothing focused does it reach
        // the game (which asks to quit from its main menu).
        if (*k == Key::escape && down) {
            // Only the press is held back; the escape key's release still goes to key_event()
            // below.
            UiSystem* ui = world.subsystem<UiSystem>();
            if (ui && ui->focused()) {
                ui->set_focus(nullptr);
                input.record_action("unfocus");
                return true;
            }
        }
        // A held backspace repeats, one character a repeat.
        if (down && e.key.repeat && *k == Key::backspace) input.key_event(*k, false);
        input.key_event(*k, down);
        update_axes(input);
        return true;
    }
    case SDL_WINDOWEVENT:
        // Other window events change nothing here; a new size arrives through set_sizes().
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            input.lose_focus();
        return true;
    case SDL_TEXTINPUT:
        // SDL sends typed characters as UTF-8, separately from the key events, so one keystroke
        // can produce both.
        input.type_text(e.text.text);
        return true;
    default:
        return true;
    }
}

void InputMapping::follow_focus(World& world) {
    const UiSystem* ui = world.subsystem<UiSystem>();
    const bool want = ui && ui->focused();
    // SDL is called only on a change. text_input_ starts false, so nothing is stopped before a
    // field has first been focused, and a world without a UiSystem counts as unfocused.
    if (want == text_input_) return;
    text_input_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

} // namespace engine::desktop
