// The touch-screen input source: reports the first finger's began, moved and ended once per frame.
#pragma once

#include "players/InputMoth.h"

class InputTouch : public InputMoth {
public:
    void Input_OUtput() override;

protected:
    void on_update() override { Input_OUtput(); }
};
