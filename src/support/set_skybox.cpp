// Gives the scene its sky material when the scene starts.
#include "support/set_skybox.h"

#include "platform/render/sky.h"

void set_skybox::on_start() {
    world().service<engine::Sky>().set_material(Skybox);
}
