// tween_color and tween_alpha: a getter and a setter on the graphic's colour.
#include "platform/ui/ui_tweens.h"

#include "platform/tween/tween_manager.h"

namespace engine {

Tween tween_color(Graphic& graphic, Color to, float duration) {
    Graphic* g = &graphic;
    return graphic.world()
        .service<TweenManager>()
        .to_color([g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration)
        .set_target(graphic);
}

Tween tween_alpha(Graphic& graphic, float to, float duration) {
    Graphic* g = &graphic;
    return graphic.world()
        .service<TweenManager>()
        .to_float([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration)
        .set_target(graphic);
}

} // namespace engine
