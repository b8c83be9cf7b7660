// The match as the folders below the game flow see it: its class-wide record (the players, the
// human's index, the winner, the worn looks, the leaving screen) and what they may ask of the game
// manager on show (the screen, a hit, the mode's end, a replay, the progress, the shop's views).
// GameManager implements it: it derives from this class, so the record keeps its names there
// (`GameManager::WinnerGame`, `GameManager::Players_Instances`, ...) and is the same data.
//
// Sections: the record · finding the manager · screens · the match · controls · players · the shop
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "support/Player_OBject.h"

class I_Player;
class Player_Controller;
namespace engine {
class Transform;
}

class Match_Port {
public:
    // ---- the record: class-wide, there with or without a manager ----
    static inline std::vector<I_Player*> Players_Instances;     // index = player id
    static inline int mainPlayer = 1;                           // the human player's id
    static inline bool WinnerGame = false;                      // the match is decided
    static inline int Winner_Id = -1;                           // -1: nobody (a give-up, no match yet)
    static inline Player_Controller* player_for_shop = nullptr; // the human player, dressed in the shop
    static inline int m_character_skin_id = 0;                  // the outfit the human player wears
    static inline int m_Ball_skin_id = 0;                       // the ball the human player throws

    // The screen on show has been asked to leave and has not left yet: a start waits its 0.1 s, a
    // fade covers the screen, or the won coins count up into the next match. Its controls take no
    // presses meanwhile, so one press starts one thing; the next transition clears it.
    enum class Leaving { none, start, fade, collect };
    static inline Leaving Screen_Leaving = Leaving::none;
    // Home from the pause gave the match up: it stays decided, with no winner, until the fade that
    // takes the game home has covered the screen and reset everybody.
    static inline bool Match_Given_Up = false;

    // The player's index in Players_Instances, or -1.
    static int PlayerID(I_Player* pl);

    // The shop is open (the UI manager's isShop). The UI manager says where it keeps the flag
    // while it exists; without one the shop is closed.
    static inline const bool* shop_flag = nullptr;
    static bool shop_open() { return shop_flag && *shop_flag; }

    // ---- finding the manager ----

    // The game manager of the scene, or null where a scene is built without one (a test bench, a
    // tool): every read that may meet no manager tests this first.
    static Match_Port* current() { return locate_ ? locate_() : nullptr; }
    // For a call that cannot be honoured without a manager: the manager, or null after reporting
    // "<what> without a game manager" as misuse (test and debug builds stop there).
    static Match_Port* expect(std::string_view what);

    virtual ~Match_Port() = default;

    // ---- screens ----

    enum class Screen { menu, normal, timed, bonus, win, lose, shop };
    // The states exist and one of them is on show (not in the very first frame).
    virtual bool screens_ready() const = 0;
    // The screen's state is the one on show.
    virtual bool showing(Screen screen) const = 0;
    // On show and taking presses: nobody has asked it to leave.
    bool on_show(Screen screen) const { return showing(screen) && Screen_Leaving == Leaving::none; }
    bool result_on_show() const { return on_show(Screen::win) || on_show(Screen::lose); }
    // One of the modes is on show, decided or not.
    virtual bool in_match() const = 0;
    // The name() of the state on show (the mode table's key), or null before the states exist.
    virtual const char* state_on_show() const = 0;
    virtual void go_to(Screen screen) = 0;
    // The state on show is entered again (a tutorial panel closed over it starts its play).
    virtual void enter_again() = 0;

    // ---- the match ----

    // A player's ball reached the target: the mode's new count for that player, or nothing where
    // no state is on show (the hit then counts for nothing).
    virtual std::optional<int> player_scored(int player_id, int score, bool human) = 0;
    // A throw counted against the mode's allowance (the bonus round's balls).
    virtual void shot_counted() = 0;
    // The bonus round's last ball has been thrown; the round ends when it lands or misses.
    virtual bool bonus_ended() const = 0;
    virtual void set_bonus_ended(bool ended) = 0;
    // The mode on show ends, won by this player.
    virtual void end_mode(int winner_id) = 0;
    // The human player won: the progress moves on and is saved.
    virtual void save_progress() = 0;

    // ---- controls ----

    virtual void replay() = 0;  // the result screens' replay
    virtual void home() = 0;    // the result screens' home, the pause's way out
    virtual void give_up() = 0; // the pause gives the match up: nobody wins, the game fades home

    // ---- players ----

    // An opponent's identity for the next match, drawn without repeats until the pool is spent.
    virtual Player_OBject draw_identity() = 0;
    // Every identity the scene offers.
    virtual const std::vector<Player_OBject>& identities() const = 0;
    // Where this player stands at the start of a match, if the scene has a place for it.
    virtual std::optional<engine::Vec3> spawn_point(int player_id) const = 0;

    // ---- the shop ----

    // Where the shop's cameras look: the human player's head and the ball, each with the point the
    // camera looks from. The human player provides them once it is set up.
    struct Shop_Views {
        engine::Transform* character_head = nullptr;
        engine::Transform* character_look_at = nullptr;
        engine::Transform* ball = nullptr;
        engine::Transform* ball_look_at = nullptr;
    };
    virtual Shop_Views shop_views() const = 0;
    virtual void set_shop_views(const Shop_Views& views) = 0;
    // The opponents leave the picture while the shop is open, and come back after.
    virtual void hide_rivals_for_shop(bool hidden) = 0;
    // The result screen on show hands the players over to the shop.
    virtual void result_to_shop() = 0;
    // Back from the shop: the next match is prepared as the progress now stands.
    virtual void back_from_shop() = 0;

protected:
    // The implementation tells where its manager is kept (the game manager: GameManager::instance,
    // which tests and tools also set by hand), so the port never holds a second copy.
    static inline Match_Port* (*locate_)() = nullptr;
};
