#pragma once
// The clump kinds of model description, each in its own files: weapons,
// accessories and the clothing model, vehicles, peds and animated props.
#include "game/streaming/AccessoryModelInfo.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/streaming/WeaponModelInfo.h"
