// The base of the touch input sources: three events of the first finger, and subscribing to all sources at
// once.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "support/callbacks.h"

class InputMoth : public engine::Component {
public:
    // Every source found by Assign_ControlsToAllInput, again at every call, so a source present
    // at two calls stands twice here and the second listener is subscribed to it twice.
    // Weak references: a source that went with its scene is skipped, never called.
    static inline std::vector<engine::Ref<InputMoth>> inputControlList;

    DelVoidVec OnBegan;
    DelVoidVec OnMove;
    DelVoidVec OnEnded;

    // The sources of the current world's scene, appended to inputControlList; then every entry
    // of the list, in list order, gets the three listeners.
    static void Assign_ControlsToAllInput(const DelVoidVec& onBegan, const DelVoidVec& onMove,
                                          const DelVoidVec& onEnded);

    // Polls the platform and raises the events.
    virtual void Input_OUtput() = 0;
    virtual void Assign_Control(const DelVoidVec& onBegan, const DelVoidVec& onMove,
                                const DelVoidVec& onEnded);

    static void reset_statics() { inputControlList.clear(); }
};
