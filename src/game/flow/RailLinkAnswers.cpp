/*
 * Answers the balance-beam and rail questions that props ask through IRailLinks, by reading and
 * writing fields and flags on the player ped. Each method that takes an entity passes it through
 * AsPlayer first, so for null or a non-player the setters do nothing and the queries give null,
 * false or the origin. The object itself keeps no state; what is set lives in the player.
 */
#include "game/flow/RailLinkAnswers.h"

#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/RailLinks.h"
#include "game/world/World.h"

namespace {

// The beam's words are the player ped's own.
CPlayerPed* AsPlayer(const CEntity* e) {
    // The entity type is tested first because the static cast to CPed is valid only for a ped; the
    // dynamic cast then turns away peds that aren't players. Constness is dropped here so that one
    // helper serves both readers and writers.
    if (e == nullptr || e->GetType() != ENTITY_TYPE_PED) return nullptr;
    return dynamic_cast<CPlayerPed*>(static_cast<CPed*>(const_cast<CEntity*>(e)));
}

constexpr int kBalancingFlag = 121;

class Answers : public IRailLinks {
public:
    CEntity* Player() const override { return GetPedAsEntity(FindPlayerPed()); }
    // Points into the player object itself, so it must not be kept beyond the player's life.
    CMatrix* Anchor(CEntity* e) const override {
        CPlayerPed* player = AsPlayer(e);
        return player != nullptr ? &player->m_GrappleHookAnchor : nullptr;
    }
    bool IsBalancing(const CEntity* e) const override {
        const CPlayerPed* player = AsPlayer(e);
        return player != nullptr && player->m_PedFlags.Get(kBalancingFlag);
    }
    bool IsOnBeam(const CEntity* e) const override {
        const CPlayerPed* player = AsPlayer(e);
        return player != nullptr && player->m_PedFlags.Get(kPedFlagOnBalanceBeam);
    }
    void SetOnBeam(CEntity* e, bool on) const override {
        if (CPlayerPed* player = AsPlayer(e)) player->m_PedFlags.Set(kPedFlagOnBalanceBeam, on);
    }
    // The origin also stands for "not a player", so the result alone can't tell the two apart.
    CVector BeamSnapPoint(const CEntity* e) const override {
        const CPlayerPed* player = AsPlayer(e);
        return player != nullptr ? player->m_vecBeamPoint : CVector(0.0f, 0.0f, 0.0f);
    }
    void SetBeamSnap(CEntity* e, const CVector& point, float heading) const override {
        if (CPlayerPed* player = AsPlayer(e)) {
            player->m_vecBeamPoint = point;
            player->m_fBeamHeading = heading;
        }
    }
    void SetBeamContact(CEntity* e, const CVector& point) const override {
        if (CPlayerPed* player = AsPlayer(e)) player->m_vecBeamPosition = point;
    }
    void ClearCrouching(CEntity* e) const override {
        if (CPlayerPed* player = AsPlayer(e)) player->m_PedFlags.Set(kPedFlagCrouching, false);
    }
    CEntity* UsedProp(const CEntity* e) const override {
        const CPlayerPed* player = AsPlayer(e);
        return player != nullptr ? player->m_pHeldAnimProp : nullptr;
    }
    void UseProp(CEntity* e, CPropAnim* prop, ActionNode* pedUseNode) const override {
        CPlayerPed* player = AsPlayer(e);
        if (player == nullptr || pedUseNode == nullptr) return;
        // With no matching node or no controller nothing is played, yet the prop is still recorded
        // below. A null pedUseNode, in contrast, leaves the held prop as it was.
        if (ActionNode* node = pedUseNode->Match(player->GetContext())) {
            if (ActionController* controller = player->GetActionController()) controller->Play(node);
        }
        player->m_pHeldAnimProp = prop;
    }
    bool IsJumping(const CEntity* e) const override {
        const CPlayerPed* player = AsPlayer(e);
        ActionController* controller = player != nullptr ? player->GetActionController() : nullptr;
        return controller != nullptr && controller->IsPlaying("Jump", true, false);
    }
    // A null prop takes the player off the rail: flag, prop and point are cleared together,
    // whatever point was passed. The point is kept by address, so it must outlive the ride.
    void SetOnRail(CEntity* e, CPropAnim* prop, const Point* point) const override {
        CPlayerPed* player = AsPlayer(e);
        if (player == nullptr) return;
        player->m_PedFlags.Set(kPedFlagOnRails, prop != nullptr);
        player->m_pRailProp = prop;
        player->m_pRailPoint = prop != nullptr ? point : nullptr;
    }
};

}  // namespace

IRailLinks& GameRailLinks() {
    // Built at the first call and shared by later ones, so the reference stays good until the
    // program ends.
    static Answers answers;
    return answers;
}
