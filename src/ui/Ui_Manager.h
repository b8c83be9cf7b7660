// The UI manager: the game's screens as lists of UI objects, and whether the shop is open.
#pragma once

#include <vector>

#include "platform/scene/component.h"

// FIXME(match): the rest of the UI manager (timer text and Max_Time, the score displays, the name
// field, the shop root and page buttons, tutorials, reward buttons, the shop openings,
// Scoring_Panel, Quit) comes with the match screens.
class Ui_Manager : public engine::Component {
public:
    static inline Ui_Manager* instance = nullptr;

    // Configured screens; each game state takes its list when the game manager creates it.
    std::vector<engine::SceneObject*> mainMenu_UI;
    std::vector<engine::SceneObject*> Game_Ui_Normal;
    std::vector<engine::SceneObject*> Game_Ui_timer;
    std::vector<engine::SceneObject*> GameOver_Ui;
    std::vector<engine::SceneObject*> GameWinner_Ui;
    std::vector<engine::SceneObject*> Shop_Ui;

    // True while the shop is open; the human player ignores swipes meanwhile.
    bool isShop = false;

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_destroy() override;
};
