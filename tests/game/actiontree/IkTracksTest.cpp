/*
 * Checks that an attach track points an IK effector at a socket on the grapple partner and that a
 * detach track switches it off again. IkRig wires up by hand the path the tracks follow: from the
 * context to the ped, its render object and the effector of the named chain, and from the partner
 * to the socket. The second test covers the mode that bypasses chains altogether and sets a flag
 * on the ped.
 */
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/IkTracks.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/IKEffector.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"

namespace {

// A ped whose render object drives two chains, and a partner with a socket.
struct IkRig {
    IkRig() {
        CPools::Initialise();
        std::snprintf(chains[0].m_szName, sizeof chains[0].m_szName, "LeftArm");
        std::snprintf(chains[1].m_szName, sizeof chains[1].m_szName, "Tow");
        hierarchy.m_pIKChains = chains;
        hierarchy.m_numIKChains = 2;
        model.m_pHierarchy = &hierarchy;
        object.m_pModel = &model;
        // The effector list needs its memory before the PushBack calls below; four slots are
        // enough for the two effectors.
        object.m_IKEffectors.CreateMemoryPool(4);
        for (int i = 0; i < 2; ++i) {
            effectors[i].m_pChain = &chains[i];
            object.m_IKEffectors.PushBack(&effectors[i]);
        }
        ped.m_pAnimInstance = &object;
        // Stored as a hash of "Handle", while the test asks for "HANDLE"; likewise it asks for
        // chain "tow" against "Tow". Both must match whatever the case of the letters.
        handle.m_hash = HashUCstring("Handle");
        partnerModel.m_pSockets = &handle;
        partnerModel.m_numSockets = 1;
        partnerObject.m_pModel = &partnerModel;
        partner.m_pAnimInstance = &partnerObject;
        context.m_Ped = &ped;
    }
    // Chains, socket and render objects are plain members of the rig. The pointers and counts that
    // lead to them are cleared before the members are destroyed, so no destructor follows them
    // into storage it does not own.
    ~IkRig() {
        hierarchy.m_pIKChains = nullptr;
        hierarchy.m_numIKChains = 0;
        partnerModel.m_pSockets = nullptr;
        partnerModel.m_numSockets = 0;
        ped.m_pAnimInstance = partner.m_pAnimInstance = nullptr;
    }
    AM_2B_IK_Chain chains[2];
    AM_Hierarchy hierarchy;
    AM_Model model, partnerModel;
    AM_RenObj object, partnerObject;
    AM_IKEffector effectors[2];
    AM_SocketOffSet handle;
    CPed ped, partner;
    ActionContext context;
};

TEST(IkTracks, AttachAimsTheNamedChainAtTheSocketAndDetachLetsGo) {
    IkRig rig;
    static const char kChain[] = "tow", kSocket[] = "HANDLE";
    AttachIKTrack attach;
    attach.Reset();
    attach.m_Chain.SetString(kChain);
    attach.m_Socket.SetString(kSocket);
    attach.Begin(&rig.context);  // mode 1 without a grapple partner: nothing
    EXPECT_EQ(rig.effectors[1].m_pTargetSocket, nullptr);

    // Now a partner is present but the mode is none, which shows that the mode decides and not the
    // mere presence of a partner.
    attach.m_TargetMode = AttachIKTrack::kNone;
    rig.ped.m_pGrappleTarget = &rig.partner;
    attach.Begin(&rig.context);
    EXPECT_EQ(rig.effectors[1].m_pTargetSocket, nullptr);

    attach.m_TargetMode = AttachIKTrack::kGrapplePartner;
    attach.Begin(&rig.context);
    EXPECT_EQ(rig.effectors[1].m_pTargetSocket, &rig.handle);
    EXPECT_EQ(rig.effectors[1].m_pTargetObject, &rig.partnerObject);
    EXPECT_TRUE(rig.effectors[1].m_nFlags & AM_IKEffector::kEnabled);
    // Only the named chain, the second one, may be aimed; the first effector has to stay as it
    // was.
    EXPECT_EQ(rig.effectors[0].m_pTargetSocket, nullptr);

    DetachIKTrack detach;
    detach.Reset();
    detach.m_Chain.SetString(kChain);
    detach.Begin(&rig.context);
    // Detaching is seen through the enabled flag. The chain name alone is enough, as no socket is
    // given.
    EXPECT_FALSE(rig.effectors[1].m_nFlags & AM_IKEffector::kEnabled);
    // Drops the link between two peds that are about to be destroyed together with the rig.
    rig.ped.m_pGrappleTarget = nullptr;
}

TEST(IkTracks, FootModeOnlySwitchesFootIkOn) {
    IkRig rig;
    AttachIKTrack attach;
    attach.Reset();
    attach.m_TargetMode = AttachIKTrack::kFootIk;
    // Cleared first, so that finding the flag set afterwards proves the track did it. No chain or
    // socket is named, so this mode must not need either.
    rig.ped.m_PedFlags.Set(kPedFlagFootIk, false);
    attach.Begin(&rig.context);
    EXPECT_TRUE(rig.ped.m_PedFlags.Get(kPedFlagFootIk));
    ActionContext empty;
    attach.Begin(&empty);  // no ped: nothing
}

}  // namespace
