/*
 * Forwards trigger events to one replaceable object; swapping it moves nothing over, so events
 * already raised stay with the old one.
 */
#include "game/core/ProjectileTriggers.h"

namespace {

IProjectileTriggers sNoProjectileTriggers;
IProjectileTriggers* sProjectileTriggers = &sNoProjectileTriggers;

}  // namespace

void SetProjectileTriggers(IProjectileTriggers* triggers) {
    sProjectileTriggers = triggers != nullptr ? triggers : &sNoProjectileTriggers;
}
IProjectileTriggers& ProjectileTriggers() { return *sProjectileTriggers; }
