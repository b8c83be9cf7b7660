// An opponent identity: the name and flag floating above it and its body material.
#pragma once

#include <memory>
#include <string>

#include "platform/core/picture.h"

namespace engine {
struct Material;
}

struct Player_OBject {
    std::string Player_name;
    int Player_id = 0;
    std::shared_ptr<const engine::PictureSource> Flag_Sprite;
    std::shared_ptr<engine::Material> mats;
    friend bool operator==(const Player_OBject& a, const Player_OBject& b) {
        return a.Player_name == b.Player_name && a.Player_id == b.Player_id &&
               a.Flag_Sprite == b.Flag_Sprite && a.mats == b.mats;
    }
};
