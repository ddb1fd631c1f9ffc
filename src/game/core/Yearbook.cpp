/*
 * Keeps the current photograph answer in a pointer that starts at a static default.
 */
#include "game/core/Yearbook.h"

namespace {

IYearbook sNoYearbook;
IYearbook* sYearbook = &sNoYearbook;

}  // namespace

void SetYearbook(IYearbook* yearbook) { sYearbook = yearbook != nullptr ? yearbook : &sNoYearbook; }
IYearbook& Yearbook() { return *sYearbook; }
