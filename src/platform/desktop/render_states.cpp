// RenderStates: the rows of the states table, set on the context, and the names the log gives them.
#include "platform/desktop/render_states.h"

#include <array>

namespace engine::desktop {

namespace {

// Sets the context's depth, culling and blending from one fixed row per draw state, and names
// states and programs for the log. Both tables are indexed by enumerator value, so their order
// must follow the enums. apply() sets or clears each switch, so none carries over from the state
// before.
constexpr std::array<RenderState, static_cast<std::size_t>(DrawState::count)> kStates = {{
    {"opaque", true, GL_LESS, true, true, false},
    {"sky", true, GL_LEQUAL, false, false, false},
    {"in depth", true, GL_LESS, false, false, true},
    // Depth writes stay on where nothing tests depth, so the next frame's clear reaches it.
    {"overlay", false, GL_LESS, true, false, true},
    {"copy", false, GL_LESS, true, false, false},
}};

constexpr std::array<const char*, static_cast<std::size_t>(DrawProgram::count)> kPrograms = {
    {"mesh", "textured mesh", "sky", "sprite", "smooth"}};

} // namespace

const RenderState& render_state(DrawState state) {
    return kStates[static_cast<std::size_t>(state)];
}

const char* program_name(DrawProgram program) {
    return kPrograms[static_cast<std::size_t>(program)];
}

std::string DrawVariants::names() const {
    std::string out;
    for (std::size_t s = 0; s < kStates.size(); ++s)
        for (std::size_t p = 0; p < kPrograms.size(); ++p) {
            const DrawVariant v{static_cast<DrawState>(s), static_cast<DrawProgram>(p)};
            if (!has(v)) continue;
            if (!out.empty()) out += ", ";
            out += std::string(kStates[s].name) + "/" + kPrograms[p];
        }
    return out;
}

void RenderStates::apply(DrawState state) {
    current_ = state;
    const RenderState& r = render_state(state);
    if (r.depth_test) {
        glEnable(GL_DEPTH_TEST);
        // The function counts only while the test is on, so rows without a depth test leave the
        // previous one in place.
        glDepthFunc(r.depth_func);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(r.depth_write ? GL_TRUE : GL_FALSE);
    if (r.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    if (r.blend) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that blending keeps an opaque target opaque: 0.5 over 1
        // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

} // namespace engine::desktop
