// The match's record and the checked way to the game manager.
#include "support/Match_Port.h"

#include <algorithm>
#include <string>

#include "platform/core/check.h"

int Match_Port::PlayerID(I_Player* pl) {
    auto it = std::find(Players_Instances.begin(), Players_Instances.end(), pl);
    return it == Players_Instances.end() ? -1 : static_cast<int>(it - Players_Instances.begin());
}

Match_Port* Match_Port::expect(std::string_view what) {
    Match_Port* match = current();
    if (!match) engine::report_misuse(std::string(what) + " without a game manager");
    return match;
}
