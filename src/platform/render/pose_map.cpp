// PoseMap: the game's state words, compared without regard to case.
#include "platform/render/pose_map.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

PoseMap::PoseMap(std::initializer_list<std::pair<std::string, PoseKind>> words) {
    // Going through set() lowers each word and lets the last of any duplicates win.
    for (const auto& [word, kind] : words)
        set(word, kind);
}

void PoseMap::set(std::string_view word, PoseKind kind) {
    std::string key = lower(word);
    // of() skips empty strings, so an empty key could never match.
    if (key.empty()) return;
    const auto found =
        std::find_if(words_.begin(), words_.end(), [&](const auto& w) { return w.first == key; });
    if (found != words_.end())
        found->second = kind;
    else
        words_.emplace_back(std::move(key), kind);
}

PoseKind PoseMap::of(std::string_view name, std::string_view tag) const {
    // An unmatched tag still falls through to the name: with only "win" stored, tag "Hero" and
    // name "WIN" give the pose of "win".
    for (const std::string_view said : {tag, name}) {
        if (said.empty()) continue;
        const std::string key = lower(said);
        for (const auto& [word, kind] : words_)
            if (word == key) return kind;
    }
    return PoseKind::idle;
}

} // namespace engine
