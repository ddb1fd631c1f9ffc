/*
 * Gives the two render passes empty bodies, so they draw nothing.
 */
#include "game/script/MissionRunInst.h"

void CMissionRunInst::RenderPrimary() {}

void CMissionRunInst::RenderSecondary() {}
