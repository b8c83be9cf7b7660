// A mouse input source that reports nothing: on the desktop the left button already arrives as touch 0.
#pragma once

#include "players/InputMoth.h"

enum class mouseButtonsType { left = 0, right = 1, molette = 2 };

class InputMouse : public InputMoth {
public:
    mouseButtonsType mouseButton = mouseButtonsType::left; // configured, never read

    void Input_OUtput() override {}

protected:
    void on_update() override { Input_OUtput(); }
};
