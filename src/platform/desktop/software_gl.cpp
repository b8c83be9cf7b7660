// The software rasteriser's tuning: knowing one when it answers, and what is done only for it.
#include "platform/desktop/software_gl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::desktop {

namespace {

// The two bars of the cross a rounded box's corners leave, `inset` in from its edges: a crisp box
// covers them in full a pixel in, and a soft one's fade has not begun there a softness in.
struct Cross {
    SpriteArea across, up;
};

Cross cross_inside(const UiRect& box, float corner, float inset) {
    const float r = std::clamp(corner, 0.0f, 0.5f * std::min(box.size.x, box.size.y));
    const Vec2 lo = box.min + Vec2{inset}, hi = box.max() - Vec2{inset};
    return {{{lo.x, lo.y + r}, {hi.x, hi.y - r}}, {{lo.x + r, lo.y}, {hi.x - r, hi.y}}};
}

SpriteArea larger(const SpriteArea& a, const SpriteArea& b) {
    return a.area() >= b.area() ? a : b;
}

} // namespace

bool names_software_renderer(std::string_view renderer) {
    std::string name(renderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::array<const char*, 5> kWords = {"llvmpipe", "softpipe", "swrast", "swiftshader",
                                                   "software"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](const char* w) { return name.find(w) != std::string::npos; });
}

bool software_gl_tuning(std::optional<bool> asked, std::string_view renderer) {
    if (asked) return *asked;
    if (const char* env = std::getenv("TOSSBALL_SOFTWARE_GL")) {
        if (!std::strcmp(env, "1")) return true;
        if (!std::strcmp(env, "0")) return false;
    }
    return names_software_renderer(renderer);
}

SpriteArea shadow_under_panel(const UiRect& panel, const UiRect& shadow, float corner, float softness,
                              float panel_alpha, bool plain) {
    const Cross inside = cross_inside(panel, corner, 1.0f);
    if (plain && panel_alpha >= 1.0f) return larger(inside.across, inside.up);
    if (plain && corner > 0.0f) {
        const Cross full = cross_inside(shadow, corner, softness + 1.0f);
        return larger(inside.across.overlap(full.across), inside.up.overlap(full.up));
    }
    return {};
}

} // namespace engine::desktop
