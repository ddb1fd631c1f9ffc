#pragma once
// The speech manager and the streams, which the callers of this header
// reach.
#include "game/audio/SpeechManager.h"
#include "game/audio/StreamManager.h"
