#pragma once

#include "game/world/ColModel.h"

class CTempColModels {
public:
    // interim(game/world): the box of -10 to 10 and the other built-in models
    // come with the built-in collision models.
    static inline CColModel ms_colModelBBox;
    // interim(game/world): sets up nothing yet.
    static void Initialise();
};
