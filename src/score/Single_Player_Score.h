// One player's row of score marks on the play screen: hidden when a match starts, lit one by one.
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace engine {
class Image;
}

// The play modes light mark i for the player's goal i + 1 (score_Image[i]->set_enabled(true));
// the UI manager shows or hides whole rows. The marks stay in place while unlit so the row keeps
// its layout.
class Single_Player_Score : public engine::Component {
public:
    std::vector<engine::Image*> score_Image;

protected:
    // Every activation clears the row: a row that comes back for a new match shows no old marks.
    void on_enable() override;
    // The marks are whatever images are active under the row on its first frame, in hierarchy order.
    void on_start() override;

private:
    void hide_marks();
};
