#pragma once
// A ped group gathered in a ring round a centre, facing inward: the peds
// hanging out at a point of interest.
#include <cstddef>

#include "base/Vector.h"
#include "game/audio/SpeechEventPlayInfo.h"
#include "game/ai/PedGroup.h"

class CPOIGroup : public CPedGroup {
public:
    static constexpr int kGroupTypePOI = 1;

    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    CPOIGroup();
    // A ring radius of 0 spaces the members by their number.
    CPOIGroup(const CVector& centre, float heading, int size, int pedType, int gender, float ringRadius);

    bool IsFull() const override { return CPedGroup::IsFull() || m_bForcedFull; }
    // The first member's type, else the wanted one.
    int GetPedType() const override;
    bool UpdatePedMovement(CPed* ped) override;

    void InitPOIGroupPositions(float ringRadius);
    bool HasPedWithModel(int model) const;
    void SetPOIGroupPosition(CPed* ped, const CVector& place);
    // The first empty slot's place and the vector from it to the centre.
    bool GetNextFreePOIGroupPosition(CVector& place, CVector& toCentre) const;
    // The member's place and the unit direction from it to the centre.
    bool GetPOIGroupInfo(const CPed* ped, CVector& place, CVector& toCentre) const;
    const CVector& GetPlace(int slot) const { return m_aPlaces[slot]; }

    CVector m_vecCentre;
    float m_fHeading = 0.0f;
    bool m_bForcedFull = false;
    CVector m_aPlaces[kMaxMembers];
    // The hang-out's chat: whether a conversation runs, its last line, when
    // that was said (game ms) and who said it.
    bool m_bConversationRunning = false;
    SpeechEventPlayInfo m_LastSpeech = SpeechEventPlayInfo::NoSpeech();
    uint32_t m_nLastSpeechTime = 0;
    CPedPtr m_pSpeaker;
};
