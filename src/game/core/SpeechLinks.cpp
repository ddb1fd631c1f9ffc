/*
 * Stores a borrowed pointer, null included, and chooses the resting object at each call.
 */
#include "game/core/SpeechLinks.h"

namespace {
ISpeechLinks s_resting;
ISpeechLinks* s_installed = nullptr;
}  // namespace

void SetSpeechLinks(ISpeechLinks* links) { s_installed = links; }
ISpeechLinks& SpeechLinks() { return s_installed != nullptr ? *s_installed : s_resting; }
