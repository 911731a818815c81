// Every action in one include, for game code: `#include "engine/action/Actions.h"`.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionManager.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/action/AnimationCache.h"
#include "engine/action/PercentageTarget.h"
