// A UI button: click listeners called in the order they were added.
#pragma once

#include "platform/core/delegate.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable {
public:
    // The game binds its operations here (Button_Start, add_score, ...); a listener added twice
    // runs twice.
    Delegate<void()> on_click;

protected:
    void on_clicked() override { on_click.invoke(); }
};

} // namespace engine
