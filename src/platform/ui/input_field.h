// A one-line text-input field: text, placeholder, character limit, change event, focus and typing.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/delegate.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace engine {

// A click focuses the field; while it has the focus, the UI system types the frame's text
// into it and a backspace removes the last character. Enter, or a press anywhere else, ends
// the editing. The field shows its text through `text_component` and shows `placeholder` only
// while the text is empty. Limits count characters (UTF-8 code points), not bytes. Focusing
// selects the whole text, so the first key typed replaces it and a backspace clears it.
class InputField : public Selectable {
public:
    Ref<Text> text_component;
    Ref<Text> placeholder;
    int character_limit = 0; // 0: no limit
    // Raised with the new text on every change, typed or set by code, never when the text
    // stays the same.
    Delegate<void(const std::string&)> on_value_changed;

    const std::string& text() const { return text_; }
    // Clipped to the character limit.
    void set_text(std::string text);
    // Typing: control characters (new lines, tabs) are dropped, the rest is clipped to the limit.
    void append(std::string_view typed);
    void backspace();

    bool focused() const;
    // The whole text is selected: focus selects it, the first edit or the end of editing drops it.
    bool all_selected() const { return all_selected_ && focused(); }
    void focus();
    void blur();

protected:
    void on_clicked() override { focus(); }
    void on_create() override;
    void on_disable() override;

private:
    void refresh_display();

    std::string text_;
    bool all_selected_ = false;
};

} // namespace engine
