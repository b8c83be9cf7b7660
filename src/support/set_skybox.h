// Gives the scene its sky material when the scene starts.
#pragma once

#include "platform/render/material.h"
#include "platform/scene/component.h"

class set_skybox : public engine::Component {
public:
    engine::MaterialPtr Skybox;

protected:
    void on_start() override;
};
