#pragma once
// Scripted input: a file of timed changes to the channels' devices
// (host/remote/InputScript.h), played against the library's clock so that
// tests and headless runs see exactly the same samples every time. Either
// backend plays one when given (--input). Changes at the same time apply in
// file order, before the sample of that time is made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/remote/InputScript.h"

namespace remote {

class ScriptPlayer {
public:
    // Parses a script. On failure returns false with a message naming the
    // line, and holds no script.
    bool Load(const std::string& text, std::string* error);
    // Reads and parses a script file (ReadInputScriptFile). A failure's
    // message names the file, and the line for a script error.
    bool LoadFile(const std::string& path, std::string* error);

    // Applies every change up to `ms`, making the samples in between and
    // setting the library's clock to `ms`.
    void AdvanceTo(int64_t ms);
    // Advances by one frame of `frameMs`.
    void AdvanceBy(int64_t frameMs) { AdvanceTo(m_now + frameMs); }
    int64_t Now() const { return m_now; }
    bool Finished() const { return m_next >= m_events.size(); }

private:
    void Apply(const InputEvent& e);
    void ApplyUpTo(int64_t ms);

    std::vector<InputEvent> m_events;
    size_t m_next = 0;
    int64_t m_now = 0;
};

// A script played as a backend's input (host/Host.h): one step per frame
// shown, so that a run plays the same however fast the machine is.
class ScriptedInput {
public:
    explicit ScriptedInput(const ScriptPlayer& script);
    // Advances the script to the frame shown now (VideoShownFrames) at 50
    // or 60 frames a second, as the console is set; the first call plays
    // one frame. Further calls within the same frame do nothing.
    void Frame();
    // The script's time in ms: the remote library's clock while it plays.
    int64_t ClockMs() const { return m_player.Now(); }
    // Whether the script played as input has made its last change (false
    // while none plays).
    static bool Ended();

private:
    ScriptPlayer m_player;
    bool m_started = false;
    uint32_t m_lastFrame = 0;
    int64_t m_lastMs = 0;
};

}  // namespace remote
