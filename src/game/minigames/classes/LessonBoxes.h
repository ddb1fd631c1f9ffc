#pragma once
// The lessons' boxes over their frame: the exit question (1), under which
// the lesson's music waits, and the info box (2); any other box open holds
// the frame too.
#include "game/audio/StreamManager.h"
#include "game/minigames/DialogBoxType.h"

namespace lessonboxes {

enum class Frame { kPlay, kHeld, kLeft };

// kLeft once the exit question is answered yes; kHeld while a box is open.
inline Frame Hold(DialogBoxType& box, bool pauseMusic = true) {
    if (box.IsOpen() && box.DialogId() == 1) {
        if (sndStream* music = StreamManager::m_Streams[0];
            pauseMusic && music != nullptr && music->IsPlaying())
            music->Pause();
        return box.GetDialogResponse() == 2 ? Frame::kLeft : Frame::kHeld;
    }
    if (box.IsOpen() && box.DialogId() == 2) {
        box.GetDialogResponse();
        return Frame::kHeld;
    }
    return DialogBoxType::NumActiveBoxes != 0 ? Frame::kHeld : Frame::kPlay;
}

// The music the exit question paused plays on.
inline void ResumeMusic() {
    if (sndStream* music = StreamManager::m_Streams[0]; music != nullptr && music->IsPaused()) music->Resume();
}

}  // namespace lessonboxes
