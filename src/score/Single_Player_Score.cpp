// One player's row of score marks: cleared on every activation and on the first frame.
#include "score/Single_Player_Score.h"

#include "platform/ui/image.h"

void Single_Player_Score::on_enable() {
    hide_marks();
}

void Single_Player_Score::on_start() {
    score_Image = object().get_components_in_children<engine::Image>();
    hide_marks();
}

void Single_Player_Score::hide_marks() {
    for (engine::Image* mark : score_Image)
        if (mark) mark->set_enabled(false);
}
