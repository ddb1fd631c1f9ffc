/*
 * Forwards the IGameAudio calls to the bank manager, the effects manager, the volume tables and
 * the two emitter services. Calls to static functions go straight through, while those that need
 * the effects manager object go through gpScreamer and do nothing when it is null. Sounds and
 * emitters given by name are first turned into a number with ConvertFromString().
 */
#include "game/audio/GameAudioImpl.h"

#include "game/audio/EmitterQueue.h"
#include "game/audio/SfxAudioManager.h"
#include "game/physics/Object.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"

void CGameAudioImpl::PlaySoundAt(const char* name, const CVector& at) {
    cSfxAudioManager::PlaySound(cSfxAudioManager::ConvertFromString(name), at);
}

void CGameAudioImpl::PlayLightBreak(const CVector& at) { cSfxAudioManager::PlayLightBreak(at); }

int CGameAudioImpl::EmitterId(const char* name) {
    return cSfxAudioManager::GetEmitterID(cSfxAudioManager::ConvertFromString(name));
}

// Unlike EmitterId(), this hands the name on as text, with no ConvertFromString() step.
int CGameAudioImpl::BankIndex(const char* name) { return cSfxBankManager::GetBankIndex(name); }

void CGameAudioImpl::LoadingMusic(bool playing) {
    if (playing) {
        cSfxBankManager::StartDVDLoadingMusic();
    } else {
        cSfxBankManager::StopDVDLoadingMusic();
    }
}

void CGameAudioImpl::PrepareForAreaTransition() {
    if (gpScreamer != nullptr) gpScreamer->PrepareForAreaTransition();
}

void CGameAudioImpl::SwapAreaBanks() { cSfxBankManager::AreaTransition(); }

void CGameAudioImpl::SetTriggerIndex(uint32_t nameHash, int index) { cSfxAudioManager::SetTriggerIndex(nameHash, index); }

SFXItem* CGameAudioImpl::PlaySound(uint32_t sound, const CVector* at, int volumeTable, bool byPlayer) {
    // Null comes back when there is no gpScreamer, so a caller must test the item before using it.
    return gpScreamer != nullptr ? gpScreamer->PlaySound(sound, at, volumeTable, byPlayer) : nullptr;
}

float CGameAudioImpl::VolumeTableReach(int table) { return VolumeTable::Range(table); }

void CGameAudioImpl::LoadManualBank(int bank, bool a, bool b) { cSfxBankManager::LoadManualBank(bank, a, b); }

void CGameAudioImpl::UnLoadManualBank(int bank, bool a, bool b) { cSfxBankManager::UnLoadManualBank(bank, a, b); }

bool CGameAudioImpl::IsBankLoaded(int bank) { return cSfxBankManager::IsBankLoaded(bank); }

void CGameAudioImpl::TimedBankLoad(int bank, int ms, bool a) { cSfxBankManager::TimedBankLoad(bank, ms, a); }

bool CGameAudioImpl::TransferPropToWeaponUnload(int bank, int model) {
    return cSfxBankManager::TransferPropToWeaponUnload(bank, model);
}

int CGameAudioImpl::WeaponBankIndex(int model) { return cSfxBankManager::GetWeaponBankIndex(model); }

void CGameAudioImpl::ToggleObjectEmitter(CObject* object, bool off) {
    // Only the position is passed on, and the queue picks the emitter by nearness, so call this
    // while the object still stands at its emitter's point. A null object is ignored.
    if (object != nullptr) EmitterQueue::ToggleObjectEmitter(object->GetPosition(), off);
}

void CGameAudioImpl::SetClosestStreamedEmitter(uint32_t stream, float distanceSquared, const CVector& at, float share,
                                               int volumeTable, bool a, uint16_t b, uint16_t c, bool d) {
    // This is only an offer, since the manager weighs it against the others. The distance must
    // already be squared: a source 5 units away passes 25. The share arrives as the source's
    // volume and the volume table as its curve.
    StreamedEmitterMgr.SetClosest(stream, distanceSquared, at, share, volumeTable, a, b, c, d);
}

// Built on the first call and kept until the program ends, so the reference may be stored.
CGameAudioImpl& TheGameAudio() {
    static CGameAudioImpl audio;
    return audio;
}

void CGameAudioImpl::PlayFootStep(uint32_t sound, const FootstepWalker& walker, int volumeTable) {
    if (gpScreamer == nullptr) return;
    // Sounds that TextureMapSFX() accepts need the whole walker; any other sound is played as an
    // ordinary effect at the walker's position.
    if (cSfxAudioManager::TextureMapSFX(sound)) {
        gpScreamer->PlayFootStep(walker, sound, volumeTable);
    } else {
        gpScreamer->PlaySound(sound, &walker.position, volumeTable);
    }
}
