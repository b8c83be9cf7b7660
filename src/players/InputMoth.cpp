// The base of the touch input sources: three events of the first finger, and subscribing to all sources at
// once.
#include "players/InputMoth.h"

#include "platform/world.h"

namespace {
// A listener is a whole subscriber list; the source calls it as one more subscriber of its own.
void forward_to(DelVoidVec& event, const DelVoidVec& listener) {
    if (listener.empty()) return;
    event.add(nullptr, [listener](engine::Vec2 pos) { listener(pos); });
}
} // namespace

void InputMoth::Assign_ControlsToAllInput(const DelVoidVec& onBegan, const DelVoidVec& onMove,
                                          const DelVoidVec& onEnded) {
    engine::World* world = engine::World::current();
    if (world) {
        for (InputMoth* source : world->scene().find_objects_of_type<InputMoth>())
            inputControlList.emplace_back(source);
    }
    for (const engine::Ref<InputMoth>& source : inputControlList) {
        if (InputMoth* live = source.get()) live->Assign_Control(onBegan, onMove, onEnded);
    }
}

void InputMoth::Assign_Control(const DelVoidVec& onBegan, const DelVoidVec& onMove,
                               const DelVoidVec& onEnded) {
    forward_to(OnBegan, onBegan);
    forward_to(OnMove, onMove);
    forward_to(OnEnded, onEnded);
}
