// A designer's note on a level: its name, id and which motions it uses. The game itself reads none of it.
#pragma once

#include <string>

struct level_Object {
    std::string level_name;
    int level_id = 0;
    bool InPlaceSpine = false;
    bool MoveRightLeft = false;
    bool MoveUpDown = false;
    bool RotateAround = false;
    bool cubicmovement = false;
};
