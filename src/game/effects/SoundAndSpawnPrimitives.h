#pragma once
// Two primitives that reach outside the particles: a sound played at the
// effect (once, again at every interval, or as a managed loop that follows
// it), keeping its bank loaded while the effect is near; and a child effect
// placed in the parent's frame, started again after a random pause once it
// has ended.
#include "base/Vector.h"
#include "game/core/SFXItem.h"
#include "game/effects/EffectFX.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/ValueOverTime.h"

class DefinitionBase;
class PlaySoundPrimitiveDefinition;
class SpawnEffectPrimitiveDefinition;

class PlaySoundPrimitive : public EffectPrimitive {
public:
    // Always succeeds; a bank name no bank has means no bank.
    bool BuildFromDefinition(const DefinitionBase* definition);
    void Update(CMatrix* effectMatrix);
    // Stops the sound; asks for the bank a little longer.
    void Release();
    // Where t lies within its period.
    static float GetRelativeTime(float t, float period);
    const PlaySoundPrimitiveDefinition& Definition() const;
    int GetBankIndex() const { return m_nBank; }
    SFXItem* GetItem() const { return m_Item.Get(); }
    // Every frame: the loops that sound are kept for the frame. The loop
    // manager stops a loop a frame leaves alone, and the effects step less
    // often than the frames come.
    static void KeepLoopsPlaying();
    // The pools are made afresh: no loop is held.
    static void ForgetHeldLoops();
    static constexpr int kMostHeldLoops = 16;

    bool m_bPlayed = false;
    bool m_bRepeating = false;
    bool m_bLooping = false;
    float m_fLastRelativeTime = 6666666.0f;
    CVector m_vecPosition;  // the sound follows it

private:
    bool BankReady() const;
    SFXItem* Play();
    void PlayLoop();
    void Hold(bool on);

    SFXItemPtr m_Item;
    int m_nBank = -1;
};

class SpawnEffectPrimitive : public EffectPrimitive {
public:
    class EffectSpawnProxy : public EffectProxySetLocation {
    public:
        // The pools are only remade with every effect thrown away: the
        // child is not detached from a manager that no longer has it.
        ~EffectSpawnProxy() override { EffectManager_DropEffectContainerPointer(); }
        // The child's matrix: the parent's frame times the one placed at
        // position, pointing along direction.
        void SetLocationAttached(const Vector3& position, const Vector3& direction, const CMatrix* parentMatrix);
        virtual void HandleEffectPtrCleared() {}
    };

    bool BuildFromDefinition(const DefinitionBase* definition);
    void Update(CMatrix* effectMatrix);
    // Lets the child fade out over 0.1 s.
    void Release();
    void UpdateFrame();
    void DetermineRandomUpdateRestartCount();
    const SpawnEffectPrimitiveDefinition& Definition() const;
    EffectSpawnProxy& Proxy() { return m_Proxy; }
    int GetCountdown() const { return m_nCountdown; }

    ValueOverTime m_Position, m_Direction;

private:
    uint8_t m_nCountdown = 1;  // update steps
    EffectSpawnProxy m_Proxy;
};
