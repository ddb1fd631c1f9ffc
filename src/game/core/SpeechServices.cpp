/*
 * Swaps null for the resting object when set, so the getter can dereference without a check.
 */
#include "game/core/SpeechServices.h"

namespace {

ISpeechServices sRestingSpeech;
ISpeechServices* sSpeechServices = &sRestingSpeech;

}  // namespace

void SetSpeechServices(ISpeechServices* services) {
    sSpeechServices = services != nullptr ? services : &sRestingSpeech;
}

ISpeechServices& SpeechServices() { return *sSpeechServices; }
