// The quit question: a veil over the whole screen (it takes every touch) and a card with the
// question, Quit and Stay.
#include "content/quit_question_scene.h"

#include "content/hud_scene.h"
#include "flow/Quit_Question.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace content {

void add_quit_question(engine::Scene& scene, engine::SceneObject& canvas) {
    using namespace hud;
    // The holder and the veil are the canvas's whole box, so the veil covers any window shape.
    engine::SceneObject& holder = element(scene, canvas, "Quit_Question", {0.0f, 0.0f}, {0.0f, 0.0f});
    holder.get_component<engine::RectTransform>()->fill_parent = true;
    auto& question = holder.add_component<Quit_Question>();

    engine::SceneObject& panel = element(scene, holder, "Quit_Panel", {0.0f, 0.0f}, {0.0f, 0.0f});
    panel.get_component<engine::RectTransform>()->fill_parent = true;
    panel.add_component<engine::Image>().color = {0.03f, 0.04f, 0.08f, 0.55f};
    engine::SceneObject& box =
        card(scene, panel, "Quit_Card", {0.0f, 0.0f}, {760.0f, 600.0f}, {0.08f, 0.1f, 0.18f, 0.94f});
    text(scene, box, "Title", {0.0f, 180.0f}, {720.0f, 120.0f}, 72.0f).text = "Leave the game?";
    button(scene, box, "Button_Quit_Stay", "STAY", {0.0f, -10.0f}, kGo, {520.0f, 150.0f})
        .get_component<engine::Button>()
        ->on_click.add(&question, &Quit_Question::Stay);
    button(scene, box, "Button_Quit_Yes", "QUIT", {0.0f, -190.0f}, kQuiet, {400.0f, 130.0f})
        .get_component<engine::Button>()
        ->on_click.add(&question, &Quit_Question::Quit);
    question.panel = &panel;
    panel.set_active(false);
}

} // namespace content
