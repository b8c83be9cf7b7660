// A component the scene data carries with no data and no behaviour.
#pragma once

#include "platform/scene/component.h"

class dsqdq : public engine::Component {};
