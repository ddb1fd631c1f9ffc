#pragma once
// How a held weapon hurts what it swings through ("WeaponCollision"). While
// its node plays it follows one or two named sockets of the weapon (or of
// the owner's vehicle), sweeps a sphere along the path each socket moved
// since the previous update, and books each ped, prop, object and car it
// touches once, until that entity's record ages out. Each new hit is checked
// against the hit node and the line of sight from the owner's column at
// weapon height, then turned into a reaction, damage, effect, sound, grapple,
// statistics and rumble. It also drives the owner's attack phase.
#include <cstdint>

#include "base/Vector.h"
#include "game/actiontree/tracks/CollisionTrack.h"

class CPed;

// The socket's position on what the ped carries, else on its vehicle's
// model; false, out untouched, when neither has it.
bool GetWeaponSocketPos(CVector& out, const char* socket, CPed* ped);

class WeaponCollisionTrack : public BaseCollisionTrack {
    AT_CLASS_ID(WeaponCollisionTrack, BaseCollisionTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // One hit on the owner's weapon, at most once per play of the track.
    void RegisterWeaponHit();
    bool TestAllCollisions(const CVector& socket1, bool haveSocket2, const CVector& socket2);

    ActionContext* m_pContext = nullptr;   // 596, run time
    ActionTreeString m_Socket1;            // 600
    ActionTreeString m_Socket2;            // 604, optional
    int32_t m_Unused608 = 0;               // 608
    int32_t m_bGrapple = 0;                // 612
    int32_t m_bPlayTracksOnly = 0;         // 616
    int32_t m_ReactionFlag = 0;            // 620
    CVector m_PrevSocket2;                 // 624, run time
    bool m_bHitCounted = false;            // 640, run time

    static constexpr uint32_t kStoredSize = 644;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPed* Owner() const;
    bool TestPeds(const CVector& centre, float testRadius, const CVector& socket1, bool haveSocket2,
                  const CVector& socket2);
    bool TestSectors(const CVector& centre, float testRadius, const CVector& socket1, bool haveSocket2,
                     const CVector& socket2);
    // False: stop processing this update.
    bool ProcessSlot(CollisionHitRecord& slot, CPed* owner);
    CVector m_Column;  // host only: this update's column point
};
