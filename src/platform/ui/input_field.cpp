// InputField: editing its text in characters, and showing it or the placeholder.
#include "platform/ui/input_field.h"

#include "platform/ui/ui_system.h"
#include "platform/world.h"

namespace engine {

namespace {

// Edits the field's UTF-8 text by whole characters and keeps the display in step. Typing and
// deleting build a new string and hand it to set_text, which clips it, ignores a result equal to
// the current text, refreshes the display and then raises the change event. Selection is a single
// flag that counts only while the UI system names this field as focused.
bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of the first `limit` characters of s.
size_t prefix_bytes(const std::string& s, int limit) {
    int characters = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (is_continuation(s[i])) continue;
        // Stops at the lead byte of the first character over the limit, so none is split: "aéb"
        // with limit 2 gives 3 bytes, as é takes two.
        if (characters == limit) return i;
        ++characters;
    }
    return s.size();
}

} // namespace

void InputField::set_text(std::string text) {
    if (character_limit > 0) text.resize(prefix_bytes(text, character_limit));
    if (text == text_) return;
    text_ = std::move(text);
    refresh_display();
    on_value_changed.invoke(text_);
}

void InputField::append(std::string_view typed) {
    std::string next = all_selected() ? std::string() : text_;
    bool any = false;
    // Without the unsigned cast, bytes of multi-byte characters could compare as negative and be
    // dropped.
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            next += c;
            any = true;
        }
    // Only a real character replaces the selection; a stray control key leaves it alone.
    if (!any) return;
    all_selected_ = false;
    set_text(std::move(next));
}

void InputField::backspace() {
    if (all_selected()) {
        all_selected_ = false;
        set_text("");
        return;
    }
    if (text_.empty()) return;
    std::string next = text_;
    // Strips the continuation bytes first; the lead byte, or a plain ASCII character, goes in the
    // step after the loop.
    while (!next.empty() && is_continuation(next.back()))
        next.pop_back();
    if (!next.empty()) next.pop_back();
    set_text(std::move(next));
}

bool InputField::focused() const {
    const UiSystem* ui = world().subsystem<UiSystem>();
    return ui && ui->focused() == this;
}

void InputField::focus() {
    if (!usable()) return;
    world().service<UiSystem>().set_focus(this);
    all_selected_ = !text_.empty();
}

void InputField::blur() {
    all_selected_ = false;
    if (focused()) world().service<UiSystem>().set_focus(nullptr);
}

void InputField::on_create() {
    Selectable::on_create();
    refresh_display();
}

void InputField::on_disable() {
    blur();
    Selectable::on_disable();
}

void InputField::refresh_display() {
    if (Text* shown = text_component.get()) shown->text = text_;
    if (Text* hint = placeholder.get()) hint->object().set_active(text_.empty());
}

} // namespace engine
