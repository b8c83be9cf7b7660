// One reset of every class-wide field of the game.
#include "content/class_fields.h"

#include "ads/Ads_Controller.h"
#include "flow/GameManager.h"
#include "flow/World_Level_Controller.h"
#include "hazards/moveTarget.h"
#include "players/Camera_Follow.h"
#include "players/InputMoth.h"
#include "score/Match_Notice.h"
#include "score/Motivationnal_text.h"
#include "score/Score_Manager.h"
#include "score/bonus_ui.h"
#include "score/confeti_effect.h"
#include "shop/Shop_Controller.h"
#include "support/Object_Pooling.h"
#include "support/Sound_Board.h"
#include "ui/Pause_Menu.h"
#include "ui/Tutorials_Controller.h"
#include "ui/Ui_Animation_Manager.h"
#include "ui/Ui_Manager.h"

namespace content {

// Takes no scene or world, so it can run before either exists. The starting values live in each
// class's own reset_statics and none are kept here, so a changed default belongs in that class.
void reset_class_fields() {
    GameManager::reset_statics();
    World_Level_Controller::reset_statics();
    moveTarget::reset_statics();
    Camera_Follow::reset_statics();
    InputMoth::reset_statics();
    Motivationnal_text::reset_statics();
    Match_Notice::reset_statics();
    Score_Manager::reset_statics();
    bonus_ui::reset_statics();
    confeti_effect::reset_statics();
    Shop_Controller::reset_statics();
    Object_Pooling::reset_statics();
    Sound_Board::reset_statics();
    Tutorials_Controller::reset_statics();
    Pause_Menu::reset_statics();
    Ui_Animation_Manager::reset_statics();
    Ui_Manager::reset_statics();
    // This has to come before add_ads creates the new controller. Run afterwards, it would put
    // back to the start any class-wide state that controller had already set.
    Ads_Controller::reset_statics();
}

} // namespace content
