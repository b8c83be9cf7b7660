// The "progress cannot be saved" notice on the screen canvas.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content {
// Added last, so it draws over every screen and the fade.
void add_save_notice(engine::Scene& scene, engine::SceneObject& canvas);
} // namespace content
