/*
 * Holds the maker in use, with a static fallback so that the reference is always valid.
 */
#include "game/core/ColModelMaker.h"

namespace {

IColModelMaker sNoColModelMaker;
IColModelMaker* sColModelMaker = &sNoColModelMaker;

}  // namespace

void SetColModelMaker(IColModelMaker* maker) {
    sColModelMaker = maker != nullptr ? maker : &sNoColModelMaker;
}
IColModelMaker& ColModelMaker() { return *sColModelMaker; }
