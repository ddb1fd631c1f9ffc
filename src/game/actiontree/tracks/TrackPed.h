#pragma once
// The ped of a track's action context: null for a context without one (a
// prop's, the camera's) and for no context at all.
#include "engine/actiontree/ActionContext.h"
#include "game/peds/Ped.h"

inline CPed* TrackPed(ActionContext* context) { return context != nullptr ? context->m_Ped.Get() : nullptr; }
