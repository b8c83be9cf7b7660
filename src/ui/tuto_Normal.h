// A two-page tutorial panel: its first page's button turns to the second page.
#pragma once

#include <vector>

#include "platform/scene/component.h"

class tuto_Normal : public engine::Component {
public:
    // ---- configured ----
    std::vector<engine::SceneObject*> first;   // what the first page shows
    std::vector<engine::SceneObject*> seconde; // what the second page shows

    // Bound to the first page's button.
    void firstBuuton();
};
