// A keyboard mover for test scenes: the "Horizontal" and "Vertical" axes slide its object on the ground.
#pragma once

#include "platform/scene/component.h"

class testing : public engine::Component {
public:
    float Speed = 15.0f;

protected:
    void on_update() override;
};
