#pragma once
// What the speech channels (audio) ask of the folders above them: the
// lip-sync slots and the subtitle (hud), and the speaking ped (peds, the
// script events). `flow/` installs the game's answer; until then, and in
// tests that install nothing, every call answers as if nothing were there.
#include <cstdint>

class CEntity;

class ISpeechLinks {
public:
    virtual ~ISpeechLinks() = default;

    // The two lip-sync slots (the channel's number is its slot).
    virtual bool LoadLipSync(int slot, const uint8_t* block, int size, bool duplicate) {
        (void)slot, (void)block, (void)size, (void)duplicate;
        return false;
    }
    virtual void DestroyLipSync(int slot) { (void)slot; }
    virtual void DuplicateLipSync(int slot) { (void)slot; }
    virtual void UnDuplicateLipSync(int slot) { (void)slot; }
    // The line's length in seconds; false when the slot has no such line.
    virtual bool LipSyncLength(int slot, unsigned sample, float& seconds) const {
        (void)slot, (void)sample, (void)seconds;
        return false;
    }
    // Where the line lies in the speech stream file.
    virtual bool LocateSpeech(int slot, unsigned sample, unsigned& offset, unsigned& size) const {
        (void)slot, (void)sample, (void)offset, (void)size;
        return false;
    }
    virtual uint32_t StartAmbientLipSync(int slot, unsigned sample, CEntity* speaker) {
        (void)slot, (void)sample, (void)speaker;
        return 0;
    }
    virtual void EndAmbientLipSync(uint32_t handle, CEntity* speaker) { (void)handle, (void)speaker; }
    virtual void FreeLipSyncHandle(uint32_t handle) { (void)handle; }

    // Shows the subtitle of the key for ms when the text exists.
    virtual void ShowSubtitle(const char* key, unsigned ms) { (void)key, (void)ms; }

    // The speaker: whether it is a ped, whose mouth is not driven (ped flag
    // 114), whose face follows the lip sync, who is the player (talking:
    // ped flag 75), and the line's end as a game event.
    virtual bool IsPed(CEntity* e) const {
        (void)e;
        return false;
    }
    virtual bool NoLipSync(CEntity* ped) const {
        (void)ped;
        return true;
    }
    virtual void SetFacialAnimControl(CEntity* ped, bool on) { (void)ped, (void)on; }
    virtual void SetPlayerTalking(CEntity* player, bool talking) { (void)player, (void)talking; }
    virtual void SoundFinished(CEntity* ped, int event, int line) { (void)ped, (void)event, (void)line; }
};

// Null puts the resting answer back.
void SetSpeechLinks(ISpeechLinks* links);
ISpeechLinks& SpeechLinks();
