#pragma once
// The stream manager: the five fixed stream slots every long sound plays
// through, the three stream containers it registers at start-up, and what
// happens to each slot when the player changes area or a cutscene starts
// and ends. One manager for the run; the façade brings it up, services it
// once a frame and pauses and resumes it with the game.
//
//   slot 0  "MUSICAMB"  music (music player 0)      kit stream
//   slot 1  "MUSICAMB"  ambience (music player 1)   kit stream
//   slot 2  "SPEECH"    speech channel 0            whole item read
//   slot 3  "SPEECH"    speech channel 1            whole item read
//   slot 4  "CUTS"      cutscene sound              kit stream
#include <cstdint>

#include "game/audio/SndStream.h"

// What the manager asks of the music and ambience above the stream layer;
// each may stay null (then nothing is asked).
struct StreamManagerHooks {
    // The interactive music's no-change time (ms), which a bracket pushes
    // back.
    uint32_t* musicNoChangesUntil = nullptr;
    // The interactive music takes over after a bracket; false lets slot 0
    // resume.
    bool (*musicEndOfAreaTransition)() = nullptr;
    // The ambience plays through music player 0 (true) or 1.
    void (*ambienceOnPlayer)(int player) = nullptr;
    // The reverb manager's dizzy reverb is on (speech and cutscene slots
    // then send to the reverb even in a cutscene).
    bool (*dizzyReverb)() = nullptr;
};

class StreamManager {
public:
    static constexpr int kNumStreams = 5;
    static constexpr int kMusicStream = 0;
    static constexpr int kAmbienceStream = 1;
    static constexpr int kSpeechStream0 = 2;
    static constexpr int kSpeechStream1 = 3;
    // The stream cutscenes and mini cutscenes play on.
    static constexpr int kCutsceneStream = 4;
    // The area the ambience moves to music player 0 in.
    static constexpr int kAmbienceOnMusicArea = 55;

    // Brings the slots and containers up (once; again after Shutdown).
    static void Init();
    static bool streamInitialise();
    // Frees the slots and containers (the kit is going).
    static void Shutdown();
    // Registers "audio/PLAYLIST/<name>.BIN"; the registration's result.
    static bool RegisterZipFile(const char* name, bool speech);

    // Preloads a stream by name into a slot without starting it; false when
    // it is not found, its read cannot be queued or the slot is refused.
    static bool PreloadStream(const char* name, float volume, unsigned slot, unsigned looping);
    // Starts the slot's preloaded stream; false without a channel.
    static bool PlayPreloadedStream(unsigned slot);
    static void StopStream(int slot);
    static void StopAllStreams();
    static void FadeStream(int slot, float target, unsigned ms);
    static void PauseStreams();
    static void ResumeStreams();
    static void Service();
    static void ServiceFades();
    // The completion of a speech slot's disc read.
    static void AsyncCallback(int32_t result, DVDFileInfo* info);
    static void PrepareForAreaTransition(bool cutscene);
    static void EndOfAreaTransition(bool cutscene);

    // Whether a slot's stream is loaded and ready to start.
    static bool IsStreamLoaded(int slot);
    // The slot's stream (null before Init or out of range).
    static sndStream* GetStream(int slot);

    static bool InTransition() { return m_bInTransition; }
    static bool Initialised() { return m_bInitialised; }
    static bool SpeechPlaying() { return m_nSpeechPlaying != 0; }

    static inline StreamManagerHooks ms_Hooks;
    static inline sndStream* m_Streams[kNumStreams] = {};

private:
    static inline int32_t m_nSpeechPlaying = 0;
    static inline bool m_bInTransition = false;
    static inline bool m_bInitialised = false;
};
