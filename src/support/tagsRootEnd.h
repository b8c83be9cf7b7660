// Marks, inside a player's hierarchy, the object the player aims its path's end point from.
#pragma once

#include "platform/scene/component.h"

class tagsRootEnd : public engine::Component {};
