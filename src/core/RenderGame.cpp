/*
 * Defines the single shared season value, which starts at 0.
 */
#include "core/RenderGame.h"

int iActualSeasonCPV = 0;
