// The adverts in the game scene: the consent panel, the claim panel, the ads controller and the controls
// that call it.
#pragma once

namespace engine {
class Scene;
}

namespace content {

struct GameAssets;

// After the screens are built: the controls it binds are found by name on their screens
// (Button_Multiply on the win screen, Button_Replay on the lose screen, Button_Reward_1 and
// Button_Reward_2 on the shop screen). The consent panel has a canvas of its own, over every
// screen. The advert settings are the shipped ones with the data folder's "ads.json" over them.
void add_ads(engine::Scene& scene, const GameAssets& assets);

} // namespace content
