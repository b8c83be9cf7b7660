// The quit question's panel on the screen canvas.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content {
// Over the menus and their panels, under the fade and the save notice.
void add_quit_question(engine::Scene& scene, engine::SceneObject& canvas);
} // namespace content
