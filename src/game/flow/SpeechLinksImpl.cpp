/*
 * Passes the speech channels' calls on to the lip-sync store, the subtitles and the speaking ped,
 * through one shared object. Lip-sync calls go straight on by slot or handle. Calls about a
 * speaker first turn the entity into a ped, and do nothing or answer a fixed value when it is not
 * one. The object has no fields of its own, so what changes between calls lives in the systems
 * behind it.
 */
#include "game/flow/SpeechLinksImpl.h"

#include "base/Trace.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/LipSyncData.h"
#include "game/hud/SubtitleMgr.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/script/EventHandling.h"
#include "game/world/Entity.h"

namespace {

constexpr int kPedFlagTalking = 75;
constexpr int kPedFlagNoLipSync = 114;

class SpeechLinksImpl final : public ISpeechLinks {
public:
    bool LoadLipSync(int slot, const uint8_t* block, int size, bool duplicate) override {
        return LipSyncData::LoadAndCopy(slot, block, size, duplicate);
    }
    void DestroyLipSync(int slot) override { LipSyncData::Destroy(slot); }
    void DuplicateLipSync(int slot) override { LipSyncData::Duplicate(slot); }
    void UnDuplicateLipSync(int slot) override { LipSyncData::UnDuplicate(slot); }
    bool LipSyncLength(int slot, unsigned sample, float& seconds) const override {
        const formats::LipSyncEntry* e = LipSyncData::IndexSearch(slot, sample, -1, -1);
        // A sample with no entry in the slot answers false and leaves seconds as the caller had
        // it.
        if (e == nullptr) return false;
        seconds = e->length;
        return true;
    }
    bool LocateSpeech(int slot, unsigned sample, unsigned& offset, unsigned& size) const override {
        // LocateStream also gives back a value that this interface has no place for; it lands here
        // and is dropped.
        unsigned a = 0;
        return LipSyncData::LocateStream(slot, sample, a, offset, size);
    }
    uint32_t StartAmbientLipSync(int slot, unsigned sample, CEntity* speaker) override {
        return LipSyncData::StartAmbientLipSync(slot, sample, speaker);
    }
    void EndAmbientLipSync(uint32_t handle, CEntity* speaker) override {
        LipSyncData::EndAmbientLipSync(handle, speaker);
    }
    void FreeLipSyncHandle(uint32_t handle) override { LipSyncData::FreeHandle(handle); }

    void ShowSubtitle(const char* key, unsigned ms) override {
        const bool known = TextManager::Has(key);
        MARROWFEN_TRACE("SpeechLinks::ShowSubtitle", key, ms, known);
        // A key without text is traced but never reaches the subtitles.
        if (known) SubtitleMgr::AddText(key, static_cast<int>(ms), 0);
    }

    bool IsPed(CEntity* e) const override { return GetEntityAsPed(e) != nullptr; }
    bool NoLipSync(CEntity* e) const override {
        const CPed* ped = GetEntityAsPed(e);
        // An entity that is not a ped counts as having no lip-sync, so callers need not ask IsPed
        // first.
        return ped == nullptr || ped->m_PedFlags.Get(kPedFlagNoLipSync);
    }
    // A line's speaker gets a face for the line; the player and the peds of
    // a running conversation keep theirs when it ends, as the conversation
    // still moves them.
    void SetFacialAnimControl(CEntity* e, bool on) override {
        CPed* ped = GetEntityAsPed(e);
        if (ped == nullptr) return;
        // Only switching off is held back; switching on goes through for any ped.
        if (!on && (ped->IsPlayer() || g_ConversationSystem.IsPedInConversation(ped))) return;
        ped->SetFacialAnimControl(on);
    }
    void SetPlayerTalking(CEntity* e, bool talking) override {
        if (CPed* ped = GetEntityAsPed(e)) ped->m_PedFlags.Set(kPedFlagTalking, talking);
    }
    void SoundFinished(CEntity* e, int event, int line) override {
        if (CPed* ped = GetEntityAsPed(e))
            EventHandling::EventTriggers::TriggerOnSoundFinished(ped, SpeechChannels::EventName(event), line, 0);
    }
};

}  // namespace

ISpeechLinks& TheSpeechLinks() {
    static SpeechLinksImpl s_links;
    return s_links;
}
