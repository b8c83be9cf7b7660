// The level caption: "Level : N" and the marks of the sub-levels already won in this level.
#include "flow/World_Level_Controller.h"

#include <string>

#include "platform/ui/text.h"

void World_Level_Controller::setWorld_ui(int level, int sub_level) {
    Level_N->text = "Level : " + std::to_string(level);
    // Sub-level 1 shows no mark, sub-level 4 all three.
    for (size_t i = 0; i < images.size(); ++i)
        images[i]->set_active(static_cast<int>(i) < sub_level - 1);
}

void World_Level_Controller::on_create() {
    instance = this;
}

void World_Level_Controller::on_destroy() {
    if (instance == this) instance = nullptr;
}
