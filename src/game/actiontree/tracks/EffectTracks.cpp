/*
 * Starts visual effects and decals for playing action tree nodes and ends the ones a track holds
 * itself. The one-shot tracks do their work in Begin: find a ped or socket, probe the world from
 * there, then place a decal or effect at the contact. Weapon impacts, water ripples and breath
 * keep an effect in m_Proxy, steer or retry it in Update and release it in End, so End must follow
 * Begin. The two dialogue variants put their work off to Update, where DialogStep waits for the
 * current DialogLineTrack and then runs the base class's Start once.
 */
#include "game/actiontree/tracks/EffectTracks.h"

#include <atomic>

#include "base/Hash.h"
#include "base/SayOnce.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/SocketSearch.h"
#include "game/areas/LiquidManager.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/hud/ConversationSystem.h"
#include "game/world/HitRecord.h"
#include "game/visuals/DecalManager.h"
#include "game/world/World.h"
#include "game/world/WorldSurfaceTableManager.h"

namespace {

// These tables tie members to their offset and type in the stored track. Run-time members such as
// the context pointer and the proxy are left out, and a stored field has to end within the class's
// kStoredSize.
const StoredField kWeaponImpactFields[] = {
    AT_STORED_FIELD(FXWeaponImpactTrack, m_Socket, 0x18, String),
    AT_STORED_FIELD(FXWeaponImpactTrack, m_Effect, 0x1C, String),
    AT_STORED_FIELD(FXWeaponImpactTrack, m_fHalfLength, 0x20, F32),
};
const StoredField kWallImpactFields[] = {
    AT_STORED_FIELD(WallImpactTrack, m_Socket, 0x18, String),
    AT_STORED_FIELD(WallImpactTrack, m_Impact, 0x1C, String),
    AT_STORED_FIELD(WallImpactTrack, m_fReach, 0x20, F32),
};
const StoredField kGroundImpactFields[] = {
    AT_STORED_FIELD(GroundImpactTrack, m_Socket, 0x18, String),
    AT_STORED_FIELD(GroundImpactTrack, m_Impact, 0x1C, String),
};
const StoredField kWaterRipplesFields[] = {
    AT_STORED_FIELD(FXWaterRipplesTrack, m_Effect, 0x18, String),
    AT_STORED_FIELD(FXWaterRipplesTrack, m_Socket, 0x1C, String),
};
const StoredField kDecalFields[] = {
    AT_STORED_FIELD(FXDecalTrack, m_Effect, 0x18, String),
    AT_STORED_FIELD(FXDecalTrack, m_Socket, 0x1C, String),
    AT_STORED_FIELD(FXDecalTrack, m_fHeight, 0x20, F32),
};
// Lists just the field the variant adds. Its offset 0x28 is where the stored part of FXDecalTrack
// ends; the base fields come in through AT_DERIVED_TRACK_LAYOUT below.
const StoredField kDialogDecalFields[] = {AT_STORED_FIELD(DialogFXDecalTrack, m_PedChoice, 0x28, S32)};
const StoredField kCeilingFields[] = {AT_STORED_FIELD(FXCeilingTrack, m_Effect, 0x18, String)};
const StoredField kBreathFields[] = {
    AT_STORED_FIELD(BreathTrack, m_Effect, 0x18, String),
    AT_STORED_FIELD(BreathTrack, m_Socket, 0x1C, String),
    AT_STORED_FIELD(BreathTrack, m_Season, 0x20, S32),
    AT_STORED_FIELD(BreathTrack, m_Place, 0x24, S32),
    AT_STORED_FIELD(BreathTrack, m_bRetry, 0x28, S32),
};
const StoredField kAttachedEffectFields[] = {
    AT_STORED_FIELD(AddAttachedEffectTrack, m_Effect, 0x18, String),
    AT_STORED_FIELD(AddAttachedEffectTrack, m_Socket, 0x1C, String),
    AT_STORED_FIELD(AddAttachedEffectTrack, m_SurfaceFilter, 0x20, S32),
};
const StoredField kDialogAttachedFields[] = {AT_STORED_FIELD(DialogAddAttachedEffectTrack, m_PedChoice, 0x28, S32)};
const StoredField kDetachEffectFields[] = {
    AT_STORED_FIELD(DetachEffectTrack, m_Effect, 0x18, String),
    AT_STORED_FIELD(DetachEffectTrack, m_Socket, 0x1C, String),
    AT_STORED_FIELD(DetachEffectTrack, m_fFadeTime, 0x20, F32),
    AT_STORED_FIELD(DetachEffectTrack, m_bStopParticles, 0x24, S32),
};

// What the probes of these tracks look for.
constexpr int kProbeSolids = CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS;
// Used for the ceiling probe, which also accepts vehicles and peds as something overhead.
constexpr int kProbeAnything =
    CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_PEDS | CWorld::QUERY_OBJECTS;
// Stands for "none" for effects and decals alike; a track without an effect name gets it from
// EffectIdOf.
constexpr uint16_t kNoEffect = 0xFFFF;
// Dialogue ped choices besides the conversation's own indices.
constexpr int kChooseOwnPed = 8;
constexpr int kChooseGrapplePartner = 9;

std::atomic<bool> s_WallImpactWithoutPed{false};

// A null string and an empty one both count as no name, so callers need no null check of their
// own.
bool HasText(const ActionTreeString& s) { return s.GetString() != nullptr && s.GetString()[0] != '\0'; }

uint16_t EffectIdOf(const ActionTreeString& name) {
    return HasText(name) ? EffectDefinitionManager::GetEffectIdentifierFromCharString(name.GetString()) : kNoEffect;
}

// A named socket of an object's own model: its index and definition.
const AM_Socket* FindEffectSocket(const AM_RenObj* object, const ActionTreeString& name, unsigned int* index) {
    // On this early return *index is left untouched, so callers start it at 0. A caller that needs
    // just the socket may pass a null index, as DetachEffectTrack does.
    if (object == nullptr || object->m_pModel == nullptr || !HasText(name)) return nullptr;
    return object->m_pModel->GetSocket(HashUCstring(name.GetString()), index);
}

// Where a named socket of an object's own model stands now.
bool EffectSocketPosition(const AM_RenObj* object, const ActionTreeString& name, CVector* out) {
    unsigned int index = 0;
    const AM_Socket* socket = FindEffectSocket(object, name, &index);
    // GetCurSocketPos reports success as 0. When this returns false, *out must not be used.
    return socket != nullptr &&
           RV_AnimationManager::gAnimationManager.GetCurSocketPos(object, static_cast<int>(index), out, socket) == 0;
}

// Callers need the contact but not what was hit, so the entity is dropped here. The hit is
// meaningful only when this returns true.
bool Probe(const CVector& from, const CVector& to, int flags, CColPoint* hit) {
    CEntity* entity = nullptr;
    return CWorld::ProcessLineOfSight(from, to, *hit, entity, flags, false, false);
}

// The effect and decal an impact of that name makes on the surface hit;
// the decal is lifted off the contact by `lift`.
void SurfaceImpact(const CColPoint& hit, const ActionTreeString& impact, float lift) {
    // An unnamed impact is still looked up, with hash 0, so the surface tables decide what it
    // makes.
    const unsigned int hash = HasText(impact) ? HashUCstring(impact.GetString()) : 0u;
    const int surface = hit.m_surfaceB;
    const uint16_t decal = g_WorldSurfaceTableManager.GetDecalForSurfaceImpact(surface, hash);
    const uint16_t effect = g_WorldSurfaceTableManager.GetEffectForSurfaceImpact(surface, hash);
    // Decal and effect are looked up separately, so a surface may give both, one or neither. The
    // lift goes straight up and applies to the decal alone: with lift 0.05 a contact at z 2.0 puts
    // the decal at 2.05 and the effect at 2.0.
    if (decal != kNoEffect) {
        const CVector at(hit.m_point.x, hit.m_point.y, hit.m_point.z + lift);
        DecalManager::InsertDecal(decal, at, hit.m_normal, hit.m_surfaceB);
    }
    if (effect != kNoEffect) EffectManager::CreateEffectAt(effect, hit.m_point);
}

// Drops the vertical part and rescales to length 1, so that probe distances are measured level: a
// forward of (0.8, 0, 0.6) becomes (1, 0, 0).
CVector FlatForward(const CPed& ped) {
    CVector d = ped.GetForwardVector();
    d.z = 0.0f;
    d.Normalize();
    return d;
}

// Whether a dialogue variant must still wait: a line is current and its
// speech has not begun.
bool DialogLinePending() {
    // With no current line nothing is pending, so a dialogue variant outside a conversation starts
    // on its first Update. The HasStarted called here takes no request and merely reads the flag,
    // so asking does not work through the line's delays.
    return DialogLineTrack::CurrentLine != nullptr && !DialogLineTrack::CurrentLine->HasStarted();
}

// The ped a dialogue variant acts on.
CPed* DialogChosenPed(const ActionContext* context, int choice) {
    // The result may be null, for instance when the context has no ped; the Start methods that
    // receive it return at once in that case.
    CPed* own = conditionpeds::Ped(context);
    if (choice == kChooseOwnPed) return own;
    if (choice == kChooseGrapplePartner) return own != nullptr ? own->GetGrappleTarget() : nullptr;
    return g_ConversationSystem.GetPed(choice);
}

// A dialogue variant's frame: once the line has begun, the plain track's
// start on the chosen ped, a single time. The track keeps running.
template <class Start>
bool DialogStep(const ActionContext* context, int choice, uint8_t& started, Start&& start) {
    // The flag is set after the start even if no ped was found or the start gave up, so a failed
    // start is not tried again. If the line begins on the tenth frame, nine calls return here, the
    // tenth starts the effect and later ones do nothing.
    if (started != 0 || DialogLinePending()) return true;
    start(DialogChosenPed(context, choice));
    started = 1;
    return true;
}

}  // namespace

AT_TRACK_LAYOUT(FXWeaponImpactTrack, kWeaponImpactFields);
AT_TRACK_LAYOUT(WallImpactTrack, kWallImpactFields);
AT_TRACK_LAYOUT(GroundImpactTrack, kGroundImpactFields);
AT_TRACK_LAYOUT(FXWaterRipplesTrack, kWaterRipplesFields);
AT_TRACK_LAYOUT(FXDecalTrack, kDecalFields);
// Names the base class as well, so the variant's layout covers the inherited fields along with its
// own.
AT_DERIVED_TRACK_LAYOUT(DialogFXDecalTrack, FXDecalTrack, kDialogDecalFields);
AT_TRACK_LAYOUT(FXCeilingTrack, kCeilingFields);
AT_TRACK_LAYOUT(BreathTrack, kBreathFields);
AT_TRACK_LAYOUT(AddAttachedEffectTrack, kAttachedEffectFields);
AT_DERIVED_TRACK_LAYOUT(DialogAddAttachedEffectTrack, AddAttachedEffectTrack, kDialogAttachedFields);
AT_TRACK_LAYOUT(DetachEffectTrack, kDetachEffectFields);

ActionTreeName FXWeaponImpactTrack::m_MembersClassName("FXWeaponImpactTrack");
ActionTreeName WallImpactTrack::m_MembersClassName("WallImpactTrack");
ActionTreeName GroundImpactTrack::m_MembersClassName("GroundImpactTrack");
ActionTreeName FXWaterRipplesTrack::m_MembersClassName("FXWaterRipplesTrack");
ActionTreeName FXDecalTrack::m_MembersClassName("FXDecalTrack");
ActionTreeName DialogFXDecalTrack::m_MembersClassName("DialogFXDecalTrack");
ActionTreeName FXCeilingTrack::m_MembersClassName("FXCeilingTrack");
ActionTreeName BreathTrack::m_MembersClassName("BreathTrack");
ActionTreeName AddAttachedEffectTrack::m_MembersClassName("AddAttachedEffectTrack");
ActionTreeName DialogAddAttachedEffectTrack::m_MembersClassName("DialogAddAttachedEffectTrack");
ActionTreeName DetachEffectTrack::m_MembersClassName("DetachEffectTrack");

// Weapon impact

void FXWeaponImpactTrack::Reset() {
    m_Socket = ActionTreeString();
    m_Effect = ActionTreeString();
    m_fHalfLength = -1.0f;
}

// Nothing can be placed yet: the socket moves with the animation, so Update probes afresh each
// time.
bool FXWeaponImpactTrack::Begin(ActionContext* context) {
    m_pContext = context;
    return false;
}

bool FXWeaponImpactTrack::Update(float) {
    CVector p;
    AM_RenObj* object = m_pContext != nullptr ? m_pContext->m_pRenderObject : nullptr;
    // The socket is searched through the whole hierarchy of render objects, so it may sit on
    // something attached to the ped. If it is not found, the effect keeps its last place and
    // particle rate.
    if (!HasText(m_Socket) || !GetSocketPosFromHiarchy(&p, m_Socket.GetString(), object)) return true;
    // The probe runs vertically through the socket, and the sign sets just its direction. With the
    // default -1 and a socket at z 5 it goes from 6 down to 4; with 0.5 it goes from 4.5 up to
    // 5.5.
    const CVector reach(0.0f, 0.0f, m_fHalfLength);
    CColPoint hit;
    if (Probe(p - reach, p + reach, kProbeSolids, &hit)) {
        // The effect is created at the first contact and then reused. Losing contact merely sets
        // the particle rate to 0 below, so the next contact resumes the same effect by setting it
        // back to 1.
        if (m_Proxy.GetEffectContainerPtr() == nullptr) EffectManager::CreateEffect(EffectIdOf(m_Effect), &m_Proxy, false);
        m_Proxy.SetParticleRateMultiply(1.0f);
        m_Proxy.SetLocation(p, false);
    } else {
        m_Proxy.SetParticleRateMultiply(0.0f);
    }
    return true;
}

bool FXWeaponImpactTrack::End() {
    m_Proxy.SetParticleRateMultiply(0.0f);
    m_Proxy.KillEffect();
    return false;
}

// Wall and ground impacts

void WallImpactTrack::Reset() {
    m_Socket = ActionTreeString();
    m_Impact = ActionTreeString();
    m_fReach = -1.0f;
}

bool WallImpactTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) {
        SayOnce(s_WallImpactWithoutPed, "WallImpact: a node without a ped has no wall ahead; the track does nothing");
        return false;
    }
    CVector p;
    if (!EffectSocketPosition(ped->m_pAnimInstance, m_Socket, &p)) return false;
    const CVector d = FlatForward(*ped);
    // By default the probe starts 0.7 ahead of the socket and ends 0.3 behind it. A given reach of
    // 0.5 makes that 0.5 ahead to 0.1 behind, and a reach of 0 counts as given. Ending behind the
    // socket lets the line still cross a wall that the socket has already entered.
    const float first = m_fReach >= 0.0f ? m_fReach : kReachBegin;
    const float second = m_fReach >= 0.0f ? kGivenReachEnd : kReachEnd;
    CColPoint hit;
    if (Probe(p + d * first, p + d * second, kProbeSolids, &hit)) SurfaceImpact(hit, m_Impact, 0.0f);
    return false;
}

bool GroundImpactTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CVector p;
    // Works from the context's render object and not from a ped, so a node without a ped can use
    // it too.
    if (!EffectSocketPosition(context != nullptr ? context->m_pRenderObject : nullptr, m_Socket, &p)) return false;
    CColPoint hit;
    // Starting half a unit up still finds the ground when the socket has sunk slightly into it: a
    // socket at z 10 is probed from 10.5 down to 7. The small lift keeps the decal off the
    // surface.
    if (Probe(p + CVector(0.0f, 0.0f, 0.5f), p - CVector(0.0f, 0.0f, 3.0f), kProbeSolids, &hit))
        SurfaceImpact(hit, m_Impact, 0.05f);
    return false;
}

// Water ripples

bool FXWaterRipplesTrack::Begin(ActionContext* context) {
    m_pContext = context;
    // Looked up once here because Update may create the effect many times.
    m_EffectId = EffectIdOf(m_Effect);
    return false;
}

bool FXWaterRipplesTrack::Update(float) {
    // Remembers whether the effect was made in this very call, which decides below between killing
    // it and just silencing it.
    bool created = false;
    if (m_Proxy.GetEffectContainerPtr() == nullptr) {
        EffectManager::CreateEffect(static_cast<uint16_t>(m_EffectId), &m_Proxy, false);
        created = true;
    }
    bool placed = false;
    if (m_Proxy.GetEffectContainerPtr() != nullptr) {
        CPed* ped = conditionpeds::Ped(m_pContext);
        CVector p;
        if (ped == nullptr || !EffectSocketPosition(ped->m_pAnimInstance, m_Socket, &p)) return false;
        float level = kNotInLiquid;
        int32_t type = -1;
        // The liquid is looked up at the ped's position, while the socket's height is compared
        // with its level. On failure the level is set back, so that nothing the call may have
        // written is used, and a socket above -1000 then counts as dry.
        if (!LiquidManager::IsPointInLiquid(&level, &type, ped->GetPosition())) level = kNotInLiquid;
        // With the level at 2.0, a socket at 1.4 puts the ripples at 2.0, on the surface; a socket
        // at 2.3 leaves them unplaced.
        if (p.z < level) {
            p.z = level;
            CMatrix at;  // upright: its up axis is (0, 0, 1)
            at.GetPosition() = p;
            m_Proxy.SetMatrix(at, false);
            placed = true;
        }
    }
    // An effect that has had a place is silenced and kept for the next dip. One created in this
    // call without finding a place is killed, so it does not linger where it was never positioned.
    if (placed) {
        m_Proxy.SetParticleRateMultiply(1.0f);
    } else if (created) {
        m_Proxy.KillEffect();
    } else {
        m_Proxy.SetParticleRateMultiply(0.0f);
    }
    return true;
}

bool FXWaterRipplesTrack::End() {
    // Lets the ripples fade for a second where the weapon impact stops at once.
    m_Proxy.KillInTime(kFadeSeconds);
    return false;
}

// Decals

void FXDecalTrack::Reset() {
    m_Effect = ActionTreeString();
    m_Socket = ActionTreeString();
    m_fHeight = 0.0f;
}

bool FXDecalTrack::Begin(ActionContext* context) {
    m_pContext = context;
    Start(conditionpeds::Ped(context));
    return false;
}

// Picks the probe line in this order: a nonzero height looks level ahead from that height above
// the ped and ignores the socket; otherwise a named socket gives both origin and direction;
// otherwise it looks straight down from the ped. DialogFXDecalTrack uses it as well, on its chosen
// ped.
void FXDecalTrack::Start(CPed* ped) {
    if (ped == nullptr) return;
    const uint16_t decal = EffectIdOf(m_Effect);
    CVector origin = ped->GetPosition();
    CVector direction(0.0f, 0.0f, -1.0f);
    if (m_fHeight != 0.0f) {
        origin.z += m_fHeight;
        direction = FlatForward(*ped);
    } else if (HasText(m_Socket)) {
        unsigned int index = 0;
        const AM_RenObj* object = ped->m_pAnimInstance;
        const AM_Socket* socket = FindEffectSocket(object, m_Socket, &index);
        RV_AnimationManager& manager = RV_AnimationManager::gAnimationManager;
        // A named socket that is missing or cannot be read cancels the decal; it does not fall
        // back to the ped's position.
        if (socket == nullptr || manager.GetCurSocketPos(object, static_cast<int>(index), &origin, socket) != 0 ||
            manager.GetCurSocketDir(object, static_cast<int>(index), &direction, socket) != 0)
            return;
    }
    // Makes 0.5 and 3.0 below true distances, whatever length the socket's direction has. Looking
    // down from z 10, the probe runs from 10.5 to 7.
    direction.Normalize();
    CColPoint hit;
    if (Probe(origin - direction * 0.5f, origin + direction * 3.0f, kProbeSolids, &hit))
        DecalManager::InsertDecal(decal, hit.m_point, hit.m_normal, hit.m_surfaceB);
}

void DialogFXDecalTrack::Reset() {
    FXDecalTrack::Reset();
    m_PedChoice = 0;
}

// Leaves out the base class's Begin on purpose of order: that would call Start at once, before the
// line has begun. Clearing the flag lets a replayed node place its decal again.
bool DialogFXDecalTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bStarted = 0;
    return false;
}

bool DialogFXDecalTrack::Update(float) {
    return DialogStep(m_pContext, m_PedChoice, m_bStarted, [this](CPed* ped) { Start(ped); });
}

// Ceiling dust

bool FXCeilingTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CVector& at = ped->GetPosition();
    CColPoint hit;
    // This probe accepts peds, so it starts 2.5 above the ped's position and not at it, where it
    // could meet the ped itself. Nothing within 100 units up means no dust.
    if (Probe(at + CVector(0.0f, 0.0f, 2.5f), at + CVector(0.0f, 0.0f, 100.0f), kProbeAnything, &hit)) {
        const uint16_t effect = EffectIdOf(m_Effect);
        if (effect != kNoEffect) EffectManager::CreateEffectAt(effect, hit.m_point);
    }
    return false;
}

// Breath

void BreathTrack::Reset() {
    m_Effect = ActionTreeString();
    m_Socket = ActionTreeString();
    m_Season = 0;
    m_Place = kAnyPlace;
    m_bRetry = 1;
}

bool BreathTrack::Begin(ActionContext* context) {
    m_pContext = context;
    TryStart();
    return false;
}

bool BreathTrack::Update(float) {
    // Keeps trying while there is no effect, so a ped that steps into the right place later still
    // gets its breath. Season and place are checked just when starting; a running cloud is not
    // stopped by a change of area.
    if (m_Proxy.GetEffectContainerPtr() == nullptr && m_bRetry != 0) TryStart();
    return true;
}

bool BreathTrack::End() {
    // Lets go of the socket before the effect is killed, the same order as on the failure path in
    // TryStart.
    m_Proxy.DisAttachParent();
    m_Proxy.KillEffect();
    return false;
}

void BreathTrack::TryStart() {
    // Values outside 1 to 3 put no limit on the season. With m_Season 2 and a current season of 3,
    // nothing starts.
    if (m_Season >= 1 && m_Season <= 3 && GameTime().CurrentSeason() != m_Season) return;
    const bool outside = CGameState::IsOutSide(CGameState::currArea);
    if ((m_Place == kIndoors && outside) || (m_Place == kOutdoors && !outside)) return;
    AM_RenObj* object = m_pContext != nullptr ? m_pContext->m_pRenderObject : nullptr;
    if (object == nullptr || !HasText(m_Socket)) return;
    AM_RenObj* holder = object;
    unsigned int index = 0;
    // The object's own model is tried first, and holder then stays the object itself. Failing
    // that, the hierarchy search sets holder and index together, so the index always belongs to
    // holder's model.
    if (FindEffectSocket(object, m_Socket, &index) == nullptr &&
        !GetRenderObjectWithSocketNameInHiarchy(&holder, &index, m_Socket.GetString(), object))
        return;
    // The effect has to exist before it is attached, because the attachment is given the proxy's
    // matrix.
    EffectManager::CreateEffect(EffectIdOf(m_Effect), &m_Proxy, false);
    if (m_Proxy.GetEffectContainerPtr() == nullptr) return;
    AM_Attachment* attachment = nullptr;
    if (RV_AnimationManager::gAnimationManager.AddAttachment(holder, index, nullptr, &attachment, nullptr, nullptr,
                                                             m_Proxy.GetMatrix()) != 0) {
        // Undoes the creation. An effect left behind here would hang on no socket, and its
        // container would keep Update from trying again.
        m_Proxy.DisAttachParent();
        m_Proxy.KillEffect();
        return;
    }
    m_Proxy.SetAttachParent(holder, attachment);
}

// Effects handed to the ped

void AddAttachedEffectTrack::Reset() {
    m_Effect = ActionTreeString();
    m_Socket = ActionTreeString();
    m_SurfaceFilter = -1;
}

bool AddAttachedEffectTrack::Begin(ActionContext* context) {
    m_pContext = context;
    Start(conditionpeds::Ped(context));
    return false;
}

void AddAttachedEffectTrack::Start(CPed* ped) {
    if (ped == nullptr || ped->m_pEffectKeeper == nullptr) return;
    // A filter of 0 or below accepts any surface. With a filter of 7, a ped standing on surface 4
    // gets nothing.
    if (m_SurfaceFilter > 0 && ped->m_nSurfaceTypeStandingOn != m_SurfaceFilter) return;
    const int effect = EffectIdOf(m_Effect);
    if (HasText(m_Socket)) {
        unsigned int index = 0;
        // A named socket that the ped's model lacks ends the attempt; the hit record is used just
        // for tracks that name no socket.
        if (FindEffectSocket(ped->m_pAnimInstance, m_Socket, &index) == nullptr) return;
        ped->m_pEffectKeeper->AttachEffect(effect, static_cast<int>(index));
        return;
    }
    const HitRecord* record = m_pContext != nullptr ? m_pContext->m_pHitRecord : nullptr;
    // Without a socket the place comes from the blow: the keeper picks the socket closest to the
    // hit position. No record, or one without a hit, attaches nothing.
    if (record != nullptr && record->m_bHit)
        ped->m_pEffectKeeper->AttachEffectPickClosestSocketLocation(effect, record->m_HitPosition);
}

void DialogAddAttachedEffectTrack::Reset() {
    AddAttachedEffectTrack::Reset();
    m_PedChoice = 0;
}

// As in DialogFXDecalTrack, Start is left to Update so that the effect waits for the line.
bool DialogAddAttachedEffectTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_bStarted = 0;
    return false;
}

bool DialogAddAttachedEffectTrack::Update(float) {
    return DialogStep(m_pContext, m_PedChoice, m_bStarted, [this](CPed* ped) { Start(ped); });
}

// Detaching

void DetachEffectTrack::Reset() {
    m_Effect = ActionTreeString();
    m_Socket = ActionTreeString();
    m_fFadeTime = 1.0f;
    m_bStopParticles = 1;
}

bool DetachEffectTrack::Begin(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pEffectKeeper == nullptr) return false;
    const AM_Socket* socket = FindEffectSocket(ped->m_pAnimInstance, m_Socket, nullptr);
    if (socket == nullptr) return false;
    // Looked up by effect and socket together, so the same effect on another socket stays. The
    // cast relies on the keeper's effects being EffectProxyAttach.
    auto* found = static_cast<EffectProxyAttach*>(ped->m_pEffectKeeper->GetEffect(EffectIdOf(m_Effect), socket));
    if (found == nullptr) return false;
    found->DisAttachParent();
    // A fade time of 0 kills the effect at once and m_bStopParticles has no say. With the defaults
    // it fades over one second and emits no new particles meanwhile.
    if (m_fFadeTime != 0.0f) {
        found->KillInTime(m_fFadeTime);
        if (m_bStopParticles != 0) found->SetParticleRateMultiply(0.0f);
    } else {
        found->KillEffect();
    }
    return false;
}
