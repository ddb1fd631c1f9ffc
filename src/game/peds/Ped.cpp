#include "game/peds/Ped.h"

#include <cmath>

#include "base/Maths.h"
#include "base/Trace.h"
#include "game/peds/PedType.h"
#include "game/peds/PlayerPed.h"
#include "game/world/AccessoryManager.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

#include "game/areas/TriggerManager.h"
#include "game/vehicles/Vehicle.h"

CPed::CPed() {
    SetType(ENTITY_TYPE_PED);
    m_ActionContext.m_pController = &m_ActionController;
    m_ActionController.m_pContext = &m_ActionContext;
    m_ActionContext.m_pHitRecord = &m_HitRecord;
    m_pAccessoryContainer = new CAccessoryContainer;
}

CPed::CPed(int modelIndex) : CPed() {
    SetModelIndex(static_cast<unsigned int>(modelIndex), true);
    g_AccessoryManager.AddAccessoriesToEntity(this);
}

CPed::~CPed() {
    g_TriggerManager.ClearEvents(this);
    if (m_pAccessoryContainer != nullptr) {
        m_pAccessoryContainer->KillAllAccessories();
        delete m_pAccessoryContainer;
        m_pAccessoryContainer = nullptr;
    }
}

void CPed::Initialise() {
    MARROWFEN_TRACE("CPed::Initialise");
    CPedType::Initialise();
}
void CPed::InitActionTree() {}
void CPed::Reset() { MARROWFEN_TRACE("CPed::Reset"); }
void CPed::SetActionNode(const char* node, const char* file) { MARROWFEN_TRACE("CPed::SetActionNode", node, file); }
void CPed::ShutDownCurrentWeapon() { MARROWFEN_TRACE("CPed::ShutDownCurrentWeapon"); }
void CPlayerPed::FPWeaponUpdate() {}
void CPlayerPed::ResetPunishmentPoints() { MARROWFEN_TRACE("CPlayerPed::ResetPunishmentPoints"); }
void CPlayerPed::ClearPlayerWeaponsOnBusted() { MARROWFEN_TRACE("CPlayerPed::ClearPlayerWeaponsOnBusted"); }
void CPlayerPed::SetInitialState() { MARROWFEN_TRACE("CPlayerPed::SetInitialState"); }
void CPlayerPed::ResetRailCollisions() { MARROWFEN_TRACE("CPlayerPed::ResetRailCollisions"); }

CPed* InterimEnsurePlayerStandIn() {
    if (g_Controller0Ped != nullptr) return g_Controller0Ped;
    if (CPools::ms_pPedPool == nullptr) return nullptr;
    CPed* player = new CPlayerPed;
    if (player == nullptr) return nullptr;
    player->m_nPedType = 13;
    g_Controller0Ped = player;
    return player;
}
bool CPed::CanBeDeleted() const { return m_bInterimCanBeDeleted && this != g_Controller0Ped; }

void CPed::Teleport(CVector position) {
    CWorld::Remove(this);
    SetPosition(position);
    UpdateQvlMatrix();
    CWorld::Add(this);
}

void CPed::SetPedHeading(float radians) {
    SetHeading(radians);
    UpdateQvlMatrix();
    ResetMotionIntentionDirection();
}

void CPed::ResetMotionIntentionDirection() {
    CVector forward = GetForwardVector();
    forward.z = 0.0f;
    forward.Normalize();
    m_vecMotionIntentionDirection = forward;
}

void CPed::ClearContacts() {
    m_pWallContact = nullptr;
    m_nNumCollisionRecords = 0;
    for (CEntity*& e : m_aCollisionRecords) e = nullptr;
}

void CPed::SetPedPositionInCar() { MARROWFEN_TRACE("CPed::SetPedPositionInCar", m_nModelIndex); }
void CPed::PostAnimProcessTracking() { MARROWFEN_TRACE("CPed::PostAnimProcessTracking", m_nModelIndex); }

bool CPed::GetAttackSphere(int i, CVector* centre, float* radius) const {
    const int k = i < 0 ? 0 : i >= kNumAttackSpheres ? kNumAttackSpheres - 1 : i;
    if (centre != nullptr) *centre = GetPosition() + m_aInterimAttackSphereOffset[k];
    if (radius != nullptr) *radius = CTempColModels::ms_PedSphereRadius;
    return i >= 0 && i < kNumAttackSpheres && (m_nInterimAttackSphereMask >> i & 1) != 0;
}

void CPed::SetMotionBlur(float spacing, float second, int frames, float startFade, float endFade, int count,
                         int* joints) {
    m_InterimBlur = InterimBlur{spacing, second, frames, startFade, endFade, count, {}};
    for (int i = 0; i < 4 && joints != nullptr; ++i) m_InterimBlur.joints[i] = joints[i];
}

bool CPed::PlayHitReaction(float damage, float, CPed* by, int weapon, CVector* at, CVector* vector,
                           ActionNode* node, bool flagC, const char* name, bool, float paramA, float paramB, bool flagA,
                           bool flagB, bool flagD, int piece, float, CollisionType type) {
    MARROWFEN_TRACE("CPed::PlayHitReaction", damage, weapon, piece, static_cast<int>(type));
    InterimHit& hit = m_InterimLastHit;
    hit = InterimHit{};
    hit.damage = damage;
    hit.by = by;
    hit.weapon = weapon;
    if (at != nullptr) hit.position = *at;
    if (vector != nullptr) hit.vector = *vector;
    hit.node = node;
    hit.name = name;
    hit.paramA = paramA;
    hit.paramB = paramB;
    hit.flags[0] = flagA;
    hit.flags[1] = flagB;
    hit.flags[2] = flagC;
    hit.flags[3] = flagD;
    hit.piece = piece;
    ++m_nInterimHits;
    return m_bInterimTakesHits;
}

float CPed::AdjustCollisionLineUpwardAsSphere(float normalZ) {
    if (!(normalZ > 0.0f)) return 0.0f;
    return CTempColModels::ms_PedSphereRadius * (1.0f / normalZ - 1.0f);
}

void CPed::CollideWithPedAndPush(CEntity*, CColModel*, CMatrix&, CVector& move, float reach) {
    MARROWFEN_TRACE("CPed::CollideWithPedAndPush", move.x, move.y, move.z, reach);
}

int CPed::GetLocalDirection(const CVector2D& offset) const {
    float a = std::atan2(-offset.x, offset.y) - GetHeading() + CMaths::PI / 4.0f;
    a = std::fmod(a, CMaths::TWO_PI);
    if (a < 0.0f) a += CMaths::TWO_PI;
    if (!(a >= 0.0f && a < CMaths::TWO_PI)) a = 0.0f;
    return static_cast<int>(a / CMaths::HALF_PI) & 3;
}

bool CPed::IsDog() const {
    return m_nModelIndex >= 0 && (m_nModelIndex == MI_PITBULL || m_nModelIndex == MI_PITBULL2 ||
                                  m_nModelIndex == MI_PITBULL3);
}

CEntity* CPed::GetVehicleEntity() const { return m_pMyVehicle; }
