// The game's callback types: lists of subscribers called in subscription order.
#pragma once

#include <functional>
#include <string>

#include "platform/core/delegate.h"
#include "platform/core/math.h"
#include "platform/routine/routine.h"

using DelVoidVec = engine::Delegate<void(engine::Vec2)>;
using DelVoid = engine::Delegate<void()>;
using DelVoidint = engine::Delegate<void(int)>;
using vd = engine::Delegate<void()>;
using vdString = engine::Delegate<void(std::string)>;
using Croutine = std::function<engine::Routine()>;
