#pragma once
// The lip-sync slots, the subtitles and the speaking ped as the speech
// channels see them.
#include "game/core/SpeechLinks.h"

ISpeechLinks& TheSpeechLinks();
