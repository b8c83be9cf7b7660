// Which pose a character's animator state shows: the game names its states, the window draws poses.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/world.h"

namespace engine {

enum class PoseKind { idle, throw_ball, walk_back, win, lose };

// The game's states by tag, else by name (letters' case aside), each to the pose it shows; a
// state it does not name stands idle. A world service the game fills while it builds its scene.
class PoseMap : public Subsystem {
public:
    PoseMap() = default;
    PoseMap(std::initializer_list<std::pair<std::string, PoseKind>> words);

    // A later word for the same state replaces the earlier one.
    void set(std::string_view word, PoseKind kind);
    PoseKind of(std::string_view name, std::string_view tag) const;
    bool empty() const { return words_.empty(); }

private:
    std::vector<std::pair<std::string, PoseKind>> words_; // lower case
};

} // namespace engine
