// The level caption: "Level : N" and the marks of the sub-levels already won in this level.
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace engine {
class Text;
}

class World_Level_Controller : public engine::Component {
public:
    static inline World_Level_Controller* instance = nullptr;

    // Configured.
    engine::Text* Level_N = nullptr;
    std::vector<engine::SceneObject*> images; // one mark per sub-level before the last

    // level and sub_level as the player reads them, from 1.
    void setWorld_ui(int level, int sub_level);

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_destroy() override;
};
