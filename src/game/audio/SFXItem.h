#pragma once
// One sound effect in the world: it starts a cue of the sound scripts with
// a parameter record, follows its host (a position, an entity) every frame,
// turns the listener's height difference and line-of-sight occlusion into a
// volume, slews its volume and azimuth and hands them to its cue until the
// cue ends or it is stopped. Items live in the pool of 48 and are owned by
// the sound-effect queue, which makes, updates and deletes them; others
// keep them through SFXItemPtr (game/core/SFXItem.h).
#include <cstddef>
#include <cstdint>

#include "base/Vector.h"
#include "game/audio/SFXParameter.h"
#include "game/audio/SoundThing.h"
#include "game/audio/VolumeType.h"
#include "game/core/RefPtr.h"
#include "game/core/SFXItem.h"

class CEntity;
class SFXItem;
class SFXQueue;
class ScreamScriptInstance;

// Called by an item every frame: the listener's distance, how much closer
// it came since the last frame, the host entity and the item.
using SFXUpdateCallback = void (*)(float distance, float approach, CEntity* host, SFXItem* item);

// Values a caller has already worked out; the flags say which are given.
struct SFXItemPrecalcType {
    enum : int32_t { kVolume = 0x01, kPosition = 0x02, kOcclusion = 0x04, kDistance = 0x08, kAzimuth = 0x10 };
    int32_t m_nVolume = 0;
    CVector m_vPosition;
    uint8_t m_nOccluded = 0;
    float m_fDistance = 0.0f;
    int32_t m_nAzimuth = 0;
    int32_t m_nFlags = 0;
};

// The four cue registers an item starts its cue with.
struct SFXRegisters {
    uint8_t r[4] = {0, 120, 0, 0};
};

class SFXItem : public SoundThing {
public:
    static constexpr int kPoolSize = 48;
    static constexpr int kNameLength = 15;

    SFXItem() = default;
    SFXItem(uint32_t id, const SFXItemPrecalcType& precalc, int pitchA, int pitchB, const CVector* host,
            const SFXRegisters& registers, SFXUpdateCallback callback, CEntity* hostEntity, int curve, int category,
            uint8_t speaker);
    SFXItem(uint32_t id, int32_t volume, int32_t azimuth, int pitch, int unused, const CVector* host,
            const SFXRegisters& registers, SFXUpdateCallback callback, CEntity* hostEntity, int curve, int category,
            uint8_t speaker);
    ~SFXItem() override;

    // A slot of the pool (null when full, or before the pool set exists);
    // deleting frees it and nulls every SFXItemPtr of the item.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    void Update() override;
    void Volume(long v) override { m_nVolume = static_cast<int32_t>(v); }
    long Volume() override { return m_nVolume; }
    void Azimuth(long a) override { m_nAzimuth = static_cast<int32_t>(a); }
    long Azimuth() override { return m_nAzimuth; }
    void Pitch(float p) override { m_fPitch = p; }
    float Pitch() override { return m_fPitch; }
    void Pause() override {}
    void Resume() override {}
    void Stop() override { m_bStopRequested = true; }

    virtual bool CallbackPending() { return true; }
    virtual uint32_t SfxID() { return m_nSoundId; }
    virtual void SfxID(uint32_t id) { m_nSoundId = id; }
    virtual long SoundHandle() { return m_nSoundHandle; }
    virtual void SoundHandle(long h) { m_nSoundHandle = static_cast<uint8_t>(h); }
    virtual int VolumeCurve() { return m_nCurve; }
    virtual void VolumeCurve(int curve) { m_nCurve = curve; }
    virtual int GetVolumeType() { return m_nCategory; }
    virtual void SetVolumeType(int category) { m_nCategory = category == 6 ? VolumeType::VOLUME_EFFECTS : category; }
    virtual void Distance(float d) { m_fDistance = d; }
    virtual float Distance() { return m_fDistance; }
    virtual void DopplerEnabled(bool on) { m_bDoppler = on; }
    virtual bool DopplerEnabled() { return m_bDoppler; }
    virtual CVector* Host() { return m_pHost; }
    virtual void Host(CVector* host) { m_pHost = host; }
    virtual void InitialPos(const CVector& p) { m_vPosition = p; }
    virtual void NoPositionUpdate(bool on) { m_bNoPositionUpdate = on; }
    virtual bool NoPositionUpdate() { return m_bNoPositionUpdate; }
    virtual bool UsingOcclusion() { return m_bUsingOcclusion; }
    virtual void UsingOcclusion(bool on) { m_bUsingOcclusion = on; }
    virtual bool UseZVolCut() { return m_bUseZVolCut; }
    virtual void UseZVolCut(bool on) { m_bUseZVolCut = on; }
    virtual bool AutoCull() { return m_bAutoCull; }
    virtual void AutoCull(bool on) { m_bAutoCull = on; }
    virtual float GetHostDistance();
    virtual int32_t DistanceToVolume(long distance);
    virtual int32_t GetHostAzimuth();

    // A cue runs and has not finished.
    bool Playing() const;
    // 0 to 1024 from the vertical cut indoors and the occlusion.
    int32_t GetRequestedVolume(float distance);
    CVector GetPosition() const { return m_pHost != nullptr ? *m_pHost : CVector(); }
    bool IsOccluded();
    float GetOcclusionValue();
    static bool ComputeSlew(int32_t& value, int32_t target, int32_t step);
    static bool ComputeSlew(float& value, float target, float step);
    void InitCommon();

    bool StopRequested() const { return m_bStopRequested; }
    // The cue's pitch follows the item's own pitch (cents).
    void UseItemPitch(bool on) { m_bUseItemPitch = on; }
    const char* Name() const { return m_szName; }
    // The cue while it is this item's, else null.
    ScreamScriptInstance* Instance() const;
    SFXQueue* Queue() const { return m_pQueue; }
    void SetQueue(SFXQueue* queue) { m_pQueue = queue; }
    bool Occluded() const { return m_bOccluded != 0; }
    SFXUpdateCallback Callback() const { return m_pCallback; }
    CEntity* HostEntity() const { return m_pHostEntity.Get(); }
    // The factors the callback may change: volume 0 to 1 and the two pitch
    // factors handed to the cue.
    float m_fVolumeFactor = 1.0f;
    float m_fPitchA = 1.0f;
    float m_fPitchB = 1.0f;
    float m_fPan = 0.0f;
    // The pool slot the item lives in (-1 outside the pool).
    int16_t m_nSlot = -1;
    // Where the managed loops last kept it (a hint, checked before use).
    int16_t m_nLoopSlot = -1;

private:
    void StartCue(tagSFXParameter& parameters);
    // The cue is still the one this item started: a bank unloaded under it
    // kills its instances, which other sounds may then take.
    bool CueStillOurs() const;
    void UpdateCue(const CVector& position, float volume, float pitchA, float pitchB, float pan);

    char m_szName[kNameLength + 1] = {};
    ScreamScriptInstance* m_pInstance = nullptr;
    int16_t m_nCueBank = -1;
    int16_t m_nCueIndex = -1;
    uint32_t m_nSoundId = 0;
    uint8_t m_nSoundHandle = 1;
    CVector m_vPosition;
    CVector* m_pHost = nullptr;
    float m_fDistance = 0.0f;
    SFXQueue* m_pQueue = nullptr;
    uint8_t m_nOcclusionCountdown = 0;
    uint8_t m_nAzimuthStep = 64;
    uint16_t m_nVolumeStep = 32;
    FaderType m_OcclusionFader;
    bool m_bFading = false;
    uint8_t m_bOccluded = 0;
    int m_nCurve = 0;
    int m_nCategory = VolumeType::VOLUME_EFFECTS;
    bool m_bStopRequested = false;
    bool m_bStopDone = false;
    bool m_bNoPositionUpdate = false;
    bool m_bUseItemPitch = false;
    bool m_bUsingOcclusion = true;
    bool m_bUseZVolCut = true;
    bool m_bAutoCull = true;
    bool m_bDoppler = true;
    SFXUpdateCallback m_pCallback = nullptr;
    CEntityPtr m_pHostEntity;
};
