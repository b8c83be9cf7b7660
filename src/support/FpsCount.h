// A frame-rate display: once a second, the rate of the last frame as "N fps".
#pragma once

#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"

namespace engine {
class Text;
}

class FpsCount : public engine::Component {
public:
    engine::Text* fps = nullptr;
    engine::WaitForSeconds wait{1.0f};

    // One frame sampled each second, not an average: the integer part of 1 / frame time.
    static std::string fps_text(float frame_seconds);

protected:
    void on_start() override;

private:
    engine::Routine fps_second();
};
