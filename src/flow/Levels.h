// One entry of the level catalogue: a level's scenery and its sub-levels.
#pragma once

#include <vector>

#include "platform/scene/scene.h"

struct Levels {
    engine::Template m_Level;
    std::vector<engine::Template> m_sub_level; // at least four; the sub-level index picks one
};
