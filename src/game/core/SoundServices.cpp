/*
 * Hands the sound engine its installed services, falling back to the interface's own default
 * replies on null.
 */
#include "game/core/SoundServices.h"

namespace {

ISoundServices sRestingSound;
ISoundServices* sSoundServices = &sRestingSound;

}  // namespace

void SetSoundServices(ISoundServices* services) { sSoundServices = services != nullptr ? services : &sRestingSound; }
ISoundServices& SoundServices() { return *sSoundServices; }
