/*
 * Routes liquid queries through one pointer that is never null.
 */
#include "game/core/Liquids.h"

namespace {

ILiquids sNoLiquids;
ILiquids* sLiquids = &sNoLiquids;

}  // namespace

void SetLiquids(ILiquids* liquids) { sLiquids = liquids != nullptr ? liquids : &sNoLiquids; }
ILiquids& Liquids() { return *sLiquids; }
