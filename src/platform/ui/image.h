// A UI image: a tinted rectangle, or a picture the game painted in memory, filling the element's box.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/picture.h"
#include "platform/ui/graphic.h"

namespace engine {

// Without a picture the box is filled with the colour; with one the picture is stretched over
// the box and multiplied by the colour. The enabled flag (set_enabled) turns the drawing off
// while the object stays in place, as the score marks need. Pictures are shared: a flag or an
// icon is painted once and shown by many images.
class Image : public Graphic {
public:
    std::shared_ptr<const PictureSource> picture;
    // Rounded corners in canvas units, and a soft shadow below. Unset: a control's image takes
    // the house style (ui_style()), any other image is a plain rectangle without a shadow.
    std::optional<float> corner_radius;
    std::optional<bool> shadow;
};

} // namespace engine
