// The tutorial controller: the scene's one tutorial component, reachable through its instance.
#pragma once

#include "platform/scene/component.h"

// The panels themselves are shown and closed by the UI manager and paged by tuto_Normal; this
// component only marks the scene that holds them.
class Tutorials_Controller : public engine::Component {
public:
    static inline Tutorials_Controller* instance = nullptr;

    static void reset_statics() { instance = nullptr; }

protected:
    void on_create() override;
    void on_destroy() override;
};
