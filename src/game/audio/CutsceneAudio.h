#pragma once
// interim(game/audio): the speech queue and the stream manager, only what a
// mini cutscene's sound on stream 4 asks of them; no stream is heard.
#include <string>

class CPed;

class SpeechManager {
public:
    static void ClearAllSpeech();
    // interim(game/audio): no speech is queued, so there is none of a ped's
    // to cancel (the ped, the reason and the priority); the call names
    // itself.
    static void RemoveAllSpeechForPed(const CPed* ped, int reason, int priority);
};

class StreamManager {
public:
    // The stream cutscenes and mini cutscenes play on.
    static constexpr int kCutsceneStream = 4;
    static void StopStream(int stream);
    static void PreloadStream(const char* name, float volume, int stream, int flag);
    // The name preloaded on stream 4 (empty once stopped).
    static inline std::string ms_interimCutsceneStream;
};
