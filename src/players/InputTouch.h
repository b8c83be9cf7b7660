// The touch-screen input source: reports the first finger's began, moved and ended once per frame.
#pragma once

#include "players/InputMoth.h"

// A touch that went down on a panel (a card, a modal veil, the advert banner: UI that is no
// control) is the panel's for as long as it lasts, and none of its events is reported. One that
// went down on a control is reported (the shop's pages follow a drag that starts on an item); the
// control's click is then the UI's, and a drag cancels it.
class InputTouch : public InputMoth {
public:
    void Input_OUtput() override;

protected:
    void on_update() override { Input_OUtput(); }

private:
    bool taken_by_panel_ = false; // touch 0 went down on a panel
};
