// The "progress cannot be saved" notice on the screen canvas: a band with the reason and an OK.
#include "content/save_notice_scene.h"

#include <string>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/Save_Notice.h"

namespace content {

namespace {

// Creates the child with its rect already sized and placed, and returns the object so the caller
// can add an image, button or text to it.
engine::SceneObject& element(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                             engine::Vec2 pos, engine::Vec2 size) {
    engine::SceneObject& o = scene.create_object(name, &parent);
    auto& rect = o.add_component<engine::RectTransform>();
    rect.size = size;
    rect.set_anchored_position(pos);
    return o;
}

// Places the text at offset zero in its parent, so passing the parent's own size, as both callers
// do, makes it fill that parent.
engine::Text& label(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                    engine::Vec2 size, float font) {
    auto& text = element(scene, parent, name, {0.0f, 0.0f}, size).add_component<engine::Text>();
    text.font_size = font;
    return text;
}

} // namespace

void add_save_notice(engine::Scene& scene, engine::SceneObject& canvas) {
    // The component sits on this empty holder, not on the panel, so switching the panel off leaves
    // the component's own object active.
    engine::SceneObject& holder = element(scene, canvas, "Save_Notice", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& notice = holder.add_component<Save_Notice>();

    // Between the level caption and the name field, clear of the play and continue controls.
    engine::SceneObject& panel =
        element(scene, holder, "Save_Notice_Panel", {0.0f, 630.0f}, {980.0f, 260.0f});
    panel.add_component<engine::Image>().color = {0.45f, 0.08f, 0.1f, 0.94f};
    // With centred rects the text covers heights -25 to 115 of the panel's -130 to 130, and the
    // button below covers -117 to -33, which leaves 8 units between them.
    engine::SceneObject& text_box = element(scene, panel, "Save_Notice_Box", {0.0f, 45.0f}, {920.0f, 140.0f});
    notice.message = &label(scene, text_box, "Save_Notice_Text", {920.0f, 140.0f}, 44.0f);

    engine::SceneObject& ok = element(scene, panel, "Button_Save_Notice_OK", {0.0f, -75.0f}, {240.0f, 84.0f});
    ok.add_component<engine::Image>().color = {0.95f, 0.95f, 0.95f, 1.0f};
    // The click handler keeps the address of the component, so the holder must live as long as the
    // button can be pressed.
    ok.add_component<engine::Button>().on_click.add(&notice, &Save_Notice::Close);
    engine::Text& ok_label = label(scene, ok, "Label", {240.0f, 84.0f}, 44.0f);
    ok_label.text = "OK";
    ok_label.color = {0.2f, 0.05f, 0.05f, 1.0f};

    notice.panel = &panel;
    // The notice starts hidden, and its pointer to the panel is the way to reach it from then on.
    panel.set_active(false);
}

} // namespace content
