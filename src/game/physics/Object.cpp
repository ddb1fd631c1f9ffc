/*
 * Carries a world object from creation to breakage: built from a model or a parked dummy, moved
 * each step, worn down by hits, and given its sound bank and weapon model as the player comes
 * near. The model and dummy constructors both pass through Init, which resets state, so whatever
 * must outlive it is set afterwards. Hits lower m_nHitPoints; at zero the pickups, effects,
 * statistics and sound are issued before Break hides and stops the object. The bank bit in
 * m_nObjectFlags is shared by CheckSoundBank, UnloadSound and the destructor, so that a bank taken
 * is given back once.
 */
#include "game/physics/Object.h"

#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/AiStimuli.h"
#include "game/core/MinigameService.h"
#include "game/core/Navigation.h"
#include "game/core/StatsSink.h"
#include "game/core/HudService.h"
#include "game/core/ScriptEvents.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/world/Dummy.h"
#include "game/world/EntityLighting.h"
#include "game/core/ModelIndices.h"
#include "game/core/Collectibles.h"
#include "game/core/PickupPlacement.h"
#include "game/physics/ObjectData.h"
#include "game/physics/Projectile.h"
#include "game/core/ProjectileTable.h"
#include "game/world/World.h"

namespace {

constexpr int kAreaEverywhere = 1;
constexpr uint8_t kPhysicsGravity = 0x40;
constexpr int kEfExplosionProof = 10;
constexpr int kEfNotRendered = 30;
constexpr int kEfInWorld = 15;

enum Stat { STAT_WINDOWS = 20, STAT_PLANTS = 21, STAT_GARBAGE_CANS = 26, STAT_CRATES = 27 };

// The null test matters when there is no player ped: without it a missing attacker would compare
// equal to the missing player.
bool IsPlayer(const CPed* ped) { return ped != nullptr && ped == FindPlayerPed(); }

}  // namespace

CObject::CObject() {
    SetType(ENTITY_TYPE_OBJECT);
    m_nAreaCode = kAreaEverywhere;
}

CObject::CObject(int model, bool createRenderObject) : CObject() {
    if (createRenderObject) {
        CEntity::SetModelIndex(static_cast<unsigned int>(model), true);
    } else {
        SetModelIndexNoCreate(static_cast<unsigned int>(model));
    }
    // Init looks up model info and object data by m_nModelIndex, so the model has to be set before
    // it runs.
    Init();
}

CObject::CObject(CDummyObject* dummy) : CObject() {
    SetModelIndexNoCreate(static_cast<unsigned int>(dummy->m_nModelIndex));
    NrBase* object = dummy->m_pQvlObject;
    // The render object changes hands: it is detached from the dummy before being attached here,
    // so the two do not hold it together and deleting the dummy afterwards leaves it alone.
    if (object != nullptr) dummy->DetachFromQvlObject();
    CMatrix transform;
    dummy->GetTransform(&transform);
    SetMatrix(transform, false);
    // Remembers the place the object came from. Population measures against it and puts the dummy
    // back there, however far the object has been pushed.
    m_placementMatrix = transform;
    if (object != nullptr) AttachToQvlObject(object);
    Init();
    // These two lines must stay after Init, which sets the area to everywhere and the placement id
    // to zero.
    m_nAreaCode = dummy->m_nAreaCode;
    m_nPlacementId = dummy->m_nPlacementId;
}

CObject::~CObject() {
    if ((m_nObjectFlags & OBJECT_HOLDS_BANK) != 0) {
        if (const CObjectData* data = Data()) {
            // A pickup first offers its bank to the weapon unloading; only if that declines is the
            // bank unloaded here, so it is not released twice.
            const bool taken = IsPickup() && GameAudio().TransferPropToWeaponUnload(data->m_soundBank, m_nModelIndex);
            if (!taken) GameAudio().UnLoadManualBank(data->m_soundBank, false, false);
        }
        m_nObjectFlags &= static_cast<uint8_t>(~OBJECT_HOLDS_BANK);
    }
    if (CPools::ms_pObjectPool != nullptr) {
        const int index = CPools::ms_pObjectPool->GetIndexFromPool(this);
        // Objects that do not live in this pool, such as projectiles, have no index here and so no
        // blip to clear.
        if (index >= 0) HudService().ClearBlipForEntity(3, index);
    }
    const short collectible = Collectibles().CollectibleIndex(m_nPlacementId);
    // Collectibles gathered by breaking are objects and not pickups, so there is no pickup to take
    // away for them.
    if (collectible >= 0 && !Collectibles().CollectedByBreaking(collectible))
        PickupPlacement().RemovePickup(collectible, false);
}

const CObjectData* CObject::Data() const { return CObjectData::GetObjectData(m_nModelIndex); }

void CObject::Init() {
    SetType(ENTITY_TYPE_OBJECT);
    m_nObjectKind = OBJECT_KIND_WORLD;
    SetIsStatic(true);
    // Only the lowest bit survives, so this has to come before the lines below that set flags
    // according to the model and its data.
    m_nObjectFlags &= 0x01;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(m_nModelIndex);
    if (info != nullptr && info->m_type == MODELINFO_WEAPON) m_nObjectFlags |= OBJECT_OWN_LIGHT_COLOUR;
    m_loopSound.Release();
    for (float& c : m_lightColour) c = 1.0f;
    m_nLastCollisionTime = 0;
    m_nAreaCode = kAreaEverywhere;
    const CObjectData* data = Data();
    // IsDamageable is true only when data exists, which is why data can be used inside without a
    // test of its own.
    if (IsDamageable()) {
        if (data->AttachesToEmitter()) GameAudio().ToggleObjectEmitter(this, false);
        SetFlag(EF_USES_COLLISION, true);
        SetFlag(EF_VISIBLE, true);
    }
    m_nBrokenBy = 0;
    m_nPlacementId = 0;
    if (data != nullptr) {
        m_nHitPoints = static_cast<int16_t>(data->GetHitPoints());
        m_nPhysicsFlagsA &= static_cast<uint8_t>(~kPhysicsGravity);
        // The flag makes both PlayHitReaction and Break turn away at their start.
        if (m_nHitPoints == kInvulnerableHitPoints) m_nObjectFlags |= OBJECT_INVULNERABLE;
    }
}

// A dodgeball is held by its own flag in place of the static one. ProcessControl and ProcessShift
// both stop early on that flag, so a held ball stays put until it is cleared.
void CObject::SetIsStatic(bool on) {
    if (m_nObjectType == kTypeDodgeball) {
        SetFlag(kEfHoldUntilHit, on);
    } else {
        SetFlag(EF_STATIC, on);
    }
    m_nStaticFrames = on ? 10 : 0;
}

bool CObject::IsDamageable() const { return !IsPickup() && Data() != nullptr; }

uint32_t CObject::GetClassHashName() const {
    const CObjectData* data = Data();
    return data != nullptr ? data->m_className : 0;
}

// The projectile's record may name its own tuning set under DodgeballPhysics. If a link of that
// chain is missing, or the name is not found, the shared default set is returned; callers still
// have to test it for null.
const DodgeballPhysicsButes* CObject::DodgeballButes() const {
    const CProjectile* projectile = GetEntityAsProjectile(this);
    const ProjectileRecord* info = projectile != nullptr ? projectile->GetInfo() : nullptr;
    const char* name = info != nullptr && info->m_pButes != nullptr ? info->m_pButes->m_sDodgeballPhysicsName.GetString() : nullptr;
    if (name != nullptr) {
        ActionTreeName path[2] = {ActionTreeName("DodgeballPhysics"), ActionTreeName(name)};
        if (Butes* found = GlobalButes::Find(ActionTreeNamePath(2, path), DodgeballPhysicsButes::m_MembersClassName)) {
            return static_cast<const DodgeballPhysicsButes*>(found);
        }
    }
    return DodgeballPhysicsButes::s_pDodgeballPhysicsButes;
}

void CObject::ProcessControl() {
    if (GetFlag(kEfHoldUntilHit)) return;
    // Only dodgeballs outside a match are damped here.
    if (m_nObjectType == kTypeDodgeball && !MinigameService().MinigameActive()) {
        if (const DodgeballPhysicsButes* butes = DodgeballButes()) {
            // Stored in order: rest speed, slow speed, air damping, slow damping.
            const float restSpeed = butes->m_fRestSpeed, slowSpeed = butes->m_fSlowSpeed;
            const float airDamping = butes->m_fAirDamping, slowDamping = butes->m_fSlowDamping;
            const float s = m_vecMoveSpeed.Magnitude();
            // Picks one factor by speed. If the slow speed were 2 and the rest speed 0.5, a ball
            // at 3 would get the air damping, one at 1 the slow damping, and one at 0.3 would be
            // stopped dead, the multiplication below then leaving zero. The factor applies per
            // call and is not scaled by the time step.
            float factor = airDamping;
            if (s < slowSpeed) {
                factor = slowDamping;
                if (s < restSpeed) {
                    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
                    m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
                }
            }
            m_vecMoveSpeed = CVector(m_vecMoveSpeed.x * factor, m_vecMoveSpeed.y * factor, m_vecMoveSpeed.z * factor);
            m_vecTurnSpeed = CVector(m_vecTurnSpeed.x * factor, m_vecTurnSpeed.y * factor, m_vecTurnSpeed.z * factor);
        }
    }
    CPhysical::ProcessControl();
}

bool CObject::MovesAsBall() const {
    if (m_nObjectType == kTypeDodgeball) return true;
    if (GetEntityAsProjectile(this) == nullptr) return false;
    // During a match thrown and fired things move by the ball physics the
    // minigames keep; but a dart sticks, the disc glances off walls and twin
    // missiles pass each other by their own contact rules. Outside a match
    // they keep the physical step, so the town's fireworks still burst on
    // what they meet and its thrown balls roll on as they did.
    if (!MinigameService().MinigameActive()) return false;
    const int m = m_nModelIndex;
    return m != MI_DART && m != MI_WEAPON_FRISBEE && m != MI_WEAPON_BROCKET && m != MI_WEAPON_POTATO &&
           m != MI_WEAPON_AMMO_SCATTER;
}

// Ball movers bypass the physical step: the minigame's collision moves them if it accepts the
// object, and otherwise the move and turn speeds are applied directly.
void CObject::ProcessShift(bool shift) {
    if (!MovesAsBall()) {
        CPhysical::ProcessShift(shift);
        return;
    }
    // Cleared before the early return, so a held ball reports no distance from an earlier step.
    m_fDistanceMoved = 0.0f;
    if (GetFlag(kEfHoldUntilHit) || !GetFlag(EF_COLLISION_PROCESSING)) return;
    m_nPhysicsFlagsA &= static_cast<uint8_t>(~0x01);
    m_nPhysicsFlagsB &= static_cast<uint8_t>(~0x20);
    const CVector start = GetPosition();
    if (!MinigameService().MinigameProcessCollision(this)) {
        ApplyMoveSpeed();
        ApplyTurnSpeed();
    }
    // Repeated turning lets rounding errors skew the axes, so they are squared up again before the
    // render object receives the matrix.
    MatrixReorthogonalize();
    UpdateQvlMatrix();
    SetFlag(kEfRestSuspend, false);
    SetFlag(kEfShifted, true);
    m_fDistanceMoved = (GetPosition() - start).Magnitude();
    // Comes last, so that the object is entered in the world again by its new position.
    RemoveAndAdd();
}

void CObject::Teleport(CVector position) {
    // Taken out while it still has its old position and added back at the new one, so the world's
    // lists agree with where it stands.
    CWorld::Remove(this);
    SetPosition(position);
    UpdateMatrix();
    UpdateQvlMatrix();
    CWorld::Add(this);
}

void CObject::Render() {
    if (GetFlag(kEfNotRendered)) return;
    // Pickups stay hidden while a cutscene is being processed.
    if (CutsceneActivity::ms_bProcessing && IsPickup()) return;
    CQvlLights::LightsUpload(3);
    CEntity::Render();
}

void CObject::SetupLighting() {
    if ((m_nObjectFlags & OBJECT_OWN_LIGHT_COLOUR) != 0) {
        EntityLighting::Coloured(RGBAReal(m_lightColour[0], m_lightColour[1], m_lightColour[2], m_lightColour[3]));
    } else {
        EntityLighting::AsProp(nullptr);
    }
}

// False means the hit was ignored; true means it was answered, even if the blow was not allowed to
// do damage and only the effect and sound played.
bool CObject::PlayHitReaction(float damage, float, CPed* attacker, int weaponModel, CVector* hitPosition, CVector*,
                              ActionNode*, bool, const char*, bool, float, float, bool, bool, bool, int piece, float,
                              CollisionType type) {
    MARROWFEN_TRACE("CObject::PlayHitReaction", damage, weaponModel, piece, static_cast<int>(type));
    // Written as a negated comparison so that a damage value that is not a number is refused along
    // with zero and negative ones.
    if ((m_nObjectFlags & OBJECT_INVULNERABLE) != 0 || !GetFlag(EF_USES_COLLISION) || !(damage > 0.0f)) return false;
    const uint32_t now = CTimer::m_snTimeInMillisecondsPauseMode;
    // Unsigned subtraction stays right when the clock wraps: a last hit at 4294967290 and a
    // present time of 10 give 16. A gap exactly equal to the interval is still refused.
    if (now - m_nLastCollisionTime <= kHitInterval) return false;
    // Stamped before it is known whether the blow may do damage, so a harmless hit also starts the
    // waiting time.
    m_nLastCollisionTime = now;
    const CObjectData* data = Data();
    if (data == nullptr) return false;

    const bool byPlayer = IsPlayer(attacker);
    // Only the player is held to the weapon-only rule, and a held weapon that damages props lifts
    // it. Other attackers, or none, can damage the object regardless.
    const bool mayDamage = !(byPlayer && data->IsPlayerWeaponOnly()) ||
                           (attacker != nullptr && GetPedAsEntity(attacker)->HeldWeaponDamagesProps());
    // Fractions are dropped toward zero: 5 points less a blow of 4.5 leave 0.5, stored as 0, and
    // the object breaks. A blow of 0.5 leaves 4.
    if (mayDamage && m_nHitPoints < kInvulnerableHitPoints) {
        // Held in 16 bits: a blow far beyond them leaves the lowest value,
        // where a plain conversion would be undefined.
        const float left = std::trunc(static_cast<float>(m_nHitPoints) - damage);
        m_nHitPoints = left <= -32768.0f ? static_cast<int16_t>(-32768) : static_cast<int16_t>(left);
    }
    const CVector position = GetPosition();
    // A surviving object answers at the point of impact, or at its own position when none was
    // given.
    if (m_nHitPoints > 0) {
        const CVector at = hitPosition != nullptr ? *hitPosition : position;
        if (data->m_hitEffect != 0xFFFF) GameEffects().CreateEffectAt(data->m_hitEffect, at);
        if (data->m_hitSound != 0 && weaponModel != MI_WEAPON_STINKBOMB) {
            GameAudio().PlaySound(data->m_hitSound, &at, data->GetBreakVolumeTable(), byPlayer);
        }
        return true;
    }

    m_nHitPoints = 0;
    if (data->m_pPickupList != nullptr) {
        // Heights are stored in 256ths of a unit: 64 raises the pickups by 0.25.
        const float height = static_cast<float>(data->m_pickupHeight) / 256.0f;
        CPAnimModelInfo::GeneratePickups(data->m_pPickupList, position + CVector(0.0f, 0.0f, height));
    }
    const short collectible = Collectibles().CollectibleIndex(m_nPlacementId);
    // Recorded by placement, so when the spot is later brought back from a dummy,
    // ConvertToRealObject finds it collected and drops it.
    if (collectible >= 0 && Collectibles().CollectedByBreaking(collectible))
        Collectibles().CollectByBreaking(collectible);
    for (int i = 0; i < 2; ++i) {
        if (data->m_breakEffect[i] == 0xFFFF) continue;
        const CVector at = position + CVector(0.0f, 0.0f, static_cast<float>(data->m_breakEffectHeight[i]) / 256.0f);
        GameEffects().CreateEffectAt(data->m_breakEffect[i], at);
    }
    // An attacker of whatever kind raises the stimulus and is remembered as the breaker; only the
    // player's breakages count in the statistics.
    if (CEntity* const by = GetPedAsEntity(attacker); by != nullptr) {
        AiStimuli().AddStimulus(2, by, this);
        if (byPlayer) {
            const unsigned int model = static_cast<unsigned int>(m_nModelIndex);
            // At most one statistic rises per object, the first test that fits deciding which.
            if (IsMIPlant(model)) {
                StatsSink().AddToStat(STAT_PLANTS, 1);
            } else if (IsMIWindow(model)) {
                StatsSink().AddToStat(STAT_WINDOWS, 1);
            } else if (m_nModelIndex == MI_GARBCANA) {
                StatsSink().AddToStat(STAT_GARBAGE_CANS, 1);
            } else if (m_nModelIndex == MI_CRATE1 || m_nModelIndex == MI_CRATE2 || m_nModelIndex == MI_CRATE3 ||
                       m_nModelIndex == MI_CRATE4) {
                StatsSink().AddToStat(STAT_CRATES, 1);
            }
        }
        // Set before Break, so the breaker is already known when the script event goes out.
        m_nBrokenBy = by->GetUniqueId();
    }
    if (data->m_breakSound != 0) {
        GameAudio().PlaySound(data->m_breakSound, &position, data->GetBreakVolumeTable(), byPlayer);
    }
    Break(false);
    return true;
}

// Can also be called directly, without a hit; the pickups, effects and statistics belong to
// PlayHitReaction and are not issued here. Silent holds back just the script event.
void CObject::Break(bool silent) {
    MARROWFEN_TRACE("CObject::Break", silent);
    const CObjectData* data = Data();
    if ((m_nObjectFlags & OBJECT_INVULNERABLE) != 0 || data == nullptr) return;
    // Asked before the state changes below, so an object that is already destroyed does not switch
    // its emitter again.
    if (!IsDestroyed() && data->AttachesToEmitter()) GameAudio().ToggleObjectEmitter(this, true);
    if (m_nModelIndex == MI_BREAKABLE_TV00 || m_nModelIndex == MI_BREAKABLE_TV01) {
        DisableRelatedProxy(MI_TAGTV, "./NotUseable");
    } else if (m_nModelIndex == MI_DPI_PLANTERE) {
        DisableRelatedProxy(MI_PXGARB, "./NotUseable/Destroyed");
    } else if (m_nModelIndex == MI_LIBCHAIR) {
        DisableRelatedProxy(MI_PXSITSTL, "./NotUseable");
    }
    m_nHitPoints = 0;
    SetFlag(EF_VISIBLE, false);
    SetFlag(EF_USES_COLLISION, false);
    // Must be tested before the static flag is set on the next line; afterwards the condition
    // would fail and the broken object would stay in the moving list.
    if (!GetFlag(EF_STATIC) && !GetFlag(EF_FIXED)) RemoveFromMovingList();
    SetFlag(EF_STATIC, true);
    SetFlag(kEfExplosionProof, true);
    m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    Navigation().DeregisterObstacle(this);
    if (!silent) ScriptEvents().ObjectBroken(this);
}

void CObject::DisableRelatedProxy(int model, const char* nodePath) {
    if (model == -1) return;
    // Looks only two units around the object, and the type test below makes sure that the node is
    // played on a prop animation and nothing else.
    CEntity* found = CWorld::GetClosestEntity(model, GetPosition(), 2.0f, 8);
    if (found == nullptr || found->GetType() != ENTITY_TYPE_PROPANIM) return;
    found->PlayNode(nodePath);
}

// Called for each object on every update, it handles three things in turn: the streamed emitter,
// the sound bank and the loop sound that needs that bank.
void CObject::CheckSoundBank() {
    const CObjectData* data = Data();
    if (data == nullptr) return;
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    const CVector position = GetPosition();
    // Without a player the vector is zero, so the object is treated as if the listener stood right
    // at it.
    const CVector toObject = player != nullptr ? position - player->GetPosition() : CVector(0.0f, 0.0f, 0.0f);
    const float d2 = toObject.MagnitudeSqr();
    const bool destroyed = IsDestroyed();
    if (data->IsStream() && !destroyed) {
        GameAudio().SetClosestStreamedEmitter(data->m_loopSound, d2, position,
                                              static_cast<float>(data->GetStreamShare()) / 100.0f,
                                              data->GetLoopVolumeTable(), false, 200, 2000, true);
    }
    if (data->m_soundBank >= 0) {
        const float r = static_cast<float>(data->m_bankRadiusSquared);
        const bool tooFast = FindPlayerIsMovingTooFast();
        // The radius is already squared, and the unload limit lies well beyond the load limit so
        // that a bank is not loaded and dropped over and over at the edge. For r = 225 it is 250 +
        // 225 = 475, for r = 400 it is 500 + 400 = 900; fast movement doubles it.
        float unload = (r <= 225.0f ? r + 25.0f : r + 100.0f) + r;
        if (tooFast) unload *= 2.0f;
        if ((m_nObjectFlags & OBJECT_HOLDS_BANK) != 0) {
            if (d2 > unload) {
                m_loopSound.Release();
                GameAudio().UnLoadManualBank(data->m_soundBank, false, false);
                m_nObjectFlags &= static_cast<uint8_t>(~OBJECT_HOLDS_BANK);
            }
        } else if (!destroyed) {
            bool load = false;
            if (tooFast) {
                if (player != nullptr) {
                    const CVector speed = player->GetMoveSpeed();
                    // The root of the product of both squared lengths is the product of the
                    // lengths, so c is the cosine between the player's movement and the way to the
                    // object. Standing still or at distance zero gives 0 and loads nothing.
                    const float lengths = std::sqrt(speed.MagnitudeSqr() * d2);
                    const float c = lengths > 0.0f ? DotProduct(speed, toObject) / lengths : 0.0f;
                    // A fast player loads only what lies almost straight ahead, and from further
                    // off the better the aim: at c = 0.95 the squared range is 0, at 0.975 it is
                    // r, and at 1 it is 2r. That stays inside the doubled unload limit.
                    load = c >= 0.95f && d2 < 2.0f * r * (c - 0.95f) / 0.05f;
                }
            } else {
                load = d2 < r;
            }
            if (load) {
                GameAudio().LoadManualBank(data->m_soundBank, false, false);
                m_nObjectFlags |= OBJECT_HOLDS_BANK;
            }
        }
    }
    // Streamed sounds were handed over above and have no loop of their own to start or stop.
    if (data->IsStream()) return;
    const int table = data->GetLoopVolumeTable();
    const float reach = GameAudio().VolumeTableReach(table);
    const bool near = d2 < reach * reach;
    if (m_loopSound.Get() == nullptr) {
        // Holding the bank does not mean it has arrived yet, so both are asked; until it is
        // loaded, the start is simply tried again on the next update.
        if ((m_nObjectFlags & OBJECT_HOLDS_BANK) != 0 && GameAudio().IsBankLoaded(data->m_soundBank) &&
            data->m_loopSound != 0 && near && !destroyed) {
            m_loopSound.Set(GameAudio().PlaySound(data->m_loopSound, &position, table, false));
        }
    } else if (!near || destroyed) {
        m_loopSound.Release();
    }
}

void CObject::UnloadSound() {
    // The flag makes a repeated call harmless: a bank already given back is not unloaded a second
    // time.
    if ((m_nObjectFlags & OBJECT_HOLDS_BANK) == 0) return;
    if (const CObjectData* data = Data()) GameAudio().UnLoadManualBank(data->m_soundBank, false, false);
    m_nObjectFlags &= static_cast<uint8_t>(~OBJECT_HOLDS_BANK);
}

namespace {

int LoadState(int index) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    // An index without streaming info counts as not loaded.
    return info != nullptr ? static_cast<int>(info->m_status) : static_cast<int>(STREAMSTATE_NOTLOADED);
}

}  // namespace

// Works in two stages over several calls: first the weapon model is requested when the player is
// within 5 units (25 squared), then, once its butes can be had, the further model they name.
void CObject::CheckForWeapon() {
    const CObjectData* data = Data();
    if (data == nullptr || data->m_weaponModel < 0) return;
    const int weapon = data->m_weaponModel;
    const int state = LoadState(weapon);
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    const bool near = player != nullptr && (player->GetPosition() - GetPosition()).MagnitudeSqr() <= 25.0f;
    if (state != STREAMSTATE_LOADED && state != STREAMSTATE_REQUESTED && near) {
        CStreaming::RequestModel(weapon, 0);
        return;
    }
    ObjectButes* butes = CModelInfo::Butes(weapon);
    if (butes == nullptr) return;
    butes->InitHidden();
    const int further = butes->m_nWeaponModel;
    if (further >= 0 && LoadState(further) != STREAMSTATE_REQUESTED) CStreaming::RequestModel(further, 0);
}

// Projectiles have a pool of their own, so the objects' walk does not reach them and they need a
// second one.
void CObject::UpdateAll() {
    MARROWFEN_TRACE("CObject::UpdateAll");
    if (CPools::ms_pObjectPool != nullptr) {
        for (int i = 0; i < CPools::ms_pObjectPool->GetSize(); ++i) {
            if (CObject* o = CPools::ms_pObjectPool->GetSlot(i)) {
                o->CheckSoundBank();
                o->CheckForWeapon();
            }
        }
    }
    if (CPools::ms_pProjectilePool != nullptr) {
        for (int i = 0; i < CPools::ms_pProjectilePool->GetSize(); ++i) {
            if (CProjectile* p = CPools::ms_pProjectilePool->GetSlot(i)) {
                p->CheckSoundBank();
                p->CheckForWeapon();
            }
        }
    }
}

void CObject::FreeAllSoundBanks() {
    if (CPools::ms_pObjectPool != nullptr) {
        for (int i = 0; i < CPools::ms_pObjectPool->GetSize(); ++i) {
            if (CObject* o = CPools::ms_pObjectPool->GetSlot(i)) o->UnloadSound();
        }
    }
    if (CPools::ms_pProjectilePool != nullptr) {
        for (int i = 0; i < CPools::ms_pProjectilePool->GetSize(); ++i) {
            if (CProjectile* p = CPools::ms_pProjectilePool->GetSlot(i)) p->UnloadSound();
        }
    }
    if (CPools::ms_pPropAnimPool != nullptr) {
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            // The entity is fetched through a general lookup by pool type, so free slots are
            // passed over before asking for it.
            if (CPools::ms_pPropAnimPool->GetIsFree(i)) continue;
            if (CEntity* prop = CPools::GetEntityInPool(POOL_TYPE_PROP_ANIM, i)) prop->UnloadSound();
        }
    }
}

// The world's clear-out deletes them (it ranks below the objects).
void CObject::DeleteAllTempObjects() { CWorld::DeleteObjectsOfKind(OBJECT_KIND_TEMPORARY, nullptr, 0.0f); }
void CObject::DeleteAllMissionObjects() { CWorld::DeleteObjectsOfKind(OBJECT_KIND_MISSION, nullptr, 0.0f); }
void CObject::DeleteAllTempObjectsInArea(CVector centre, float radius) {
    CWorld::DeleteObjectsOfKind(OBJECT_KIND_TEMPORARY, &centre, radius);
}

bool CObject::IsObjectPointerValid_NotInWorld(CObject* object) {
    if (object == nullptr) return false;
    if (CPools::ms_pObjectPool != nullptr && CPools::ms_pObjectPool->GetIndexFromPool(object) >= 0) return true;
    // Only the address is compared: a projectile's object part starts it.
    return CPools::ms_pProjectilePool != nullptr &&
           CPools::ms_pProjectilePool->GetIndexFromPool(reinterpret_cast<const CProjectile*>(object)) >= 0;
}

bool CObject::IsObjectPointerValid(CObject* object) {
    // The pool check has to come first, because the next line reads through the pointer.
    if (!IsObjectPointerValid_NotInWorld(object)) return false;
    // Either sign is enough: the in-world flag, or at least one entry in the object's list.
    return object->GetFlag(kEfInWorld) || object->m_entryInfoList.m_pFirst != nullptr;
}
