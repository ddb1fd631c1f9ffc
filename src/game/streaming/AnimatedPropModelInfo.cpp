/*
 * Describes animated props: it joins a model name to an animation model and to records of the
 * tuning tree, and answers from them what the prop is, how it breaks, when it appears and what it
 * drops or plays. SetModelName starts this off by registering the model and calling FindPropButes,
 * which fills the pickup list and effects that GeneratePickups and PlayEffects use later.
 * InitPropButes registers a callback that repeats the look-up for every animated prop when the
 * tree reloads, so the record pointers are renewed. SetAnimDirectory looks animations up in the
 * registered model and so has to follow SetModelName.
 */
#include "game/streaming/AnimatedPropModelInfo.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/MemoryMgr.h"
#include "base/Quaternion.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/GlobalName.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/ModelObjects.h"
#include "game/core/PropEffects.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/core/SyncPointEnum.h"
#include "game/world/Entity.h"
#include "game/streaming/RefCounter.h"
#include "game/world/TempColModels.h"

// All 0 until InitPropButes fills it, and 0 is also what GetSyncHashName returns for an index out
// of range.
uint32_t CPAnimModelInfo::sSyncHashNames[kNumSyncs] = {};
CVector CPAnimModelInfo::sJointPositions[2];
const char* const CPAnimModelInfo::sDefaultDoorFile = "/Act/Props/Door.act";
const char* const CPAnimModelInfo::sDefaultDamageFile = "/Act/Props/StandardDamage.act";
const char* const CPAnimModelInfo::sDefaultDoorRoot = "/Global/Door/";
const char* const CPAnimModelInfo::sDefaultDamageRoot = "/Global/StandardDamage/";
ActionNode* CPAnimModelInfo::sDamageableRootAN = nullptr;
ActionNode* CPAnimModelInfo::sDoorRootAN = nullptr;
ActionNode* CPAnimModelInfo::sDoorFunctionOpenAN = nullptr;
ActionNode* CPAnimModelInfo::sDoorFunctionCloseImmediateAN = nullptr;
ActionNode* CPAnimModelInfo::sPedUseDoorAN = nullptr;
ActionNode* CPAnimModelInfo::sParametricAnimationAN = nullptr;

namespace {

bool IsSet(const ActionTreeString& s) { return s.GetString() != nullptr && s.GetString()[0] != '\0'; }

// The pickup list of that name under Props/PickupLists; null when absent.
PickupListButes* FindPickupList(const char* name) {
    if (name == nullptr) return nullptr;
    ActionTreeName path[2] = {GlobalName::Props, GlobalName::PickupLists};
    return static_cast<PickupListButes*>(GlobalButes::Find(ActionTreeNamePath(2, path), ActionTreeName(name),
                                                           PickupListButes::m_MembersClassName));
}

// The tuning tree's reload callback: every prop description looks its
// records up again, and what it found becomes what Reset goes back to.
void PropModelInfoCB(void*) {
    for (CBaseModelInfo* mi : CModelInfo::ms_modelInfoPtrs) {
        // The table has empty slots and models of other kinds, so the type is checked before the
        // cast.
        if (mi == nullptr || mi->m_type != MODELINFO_PANIM) continue;
        auto* prop = static_cast<CPAnimModelInfo*>(mi);
        prop->FindPropButes();
        // The look-up has just replaced the current list, so an override set by OverridePickupList
        // ends with a reload.
        prop->m_pPickupListFound = prop->m_pPickupList;
    }
}

}  // namespace

// Memory comes from the model store, not the heap. Being noexcept, a null result makes the new
// expression yield null without running the constructor, so whoever creates one must test for it.
void* CPAnimModelInfo::operator new(size_t) noexcept {
    return CModelInfo::ms_panimModelStore != nullptr ? CModelInfo::ms_panimModelStore->New() : nullptr;
}

void CPAnimModelInfo::operator delete(void* p) {
    if (p != nullptr && CModelInfo::ms_panimModelStore != nullptr)
        CModelInfo::ms_panimModelStore->Delete(static_cast<CPAnimModelInfo*>(p));
}

void CPAnimModelInfo::SetModelName(const char* name) {
    if (name == nullptr) return;
    CBaseModelInfo::SetModelName(name);
    // Proxies are told by a name starting with "px". The flag is set ahead of FindPropButes, which
    // chooses its fallback record by whether the prop is a proxy.
    m_bProxy = name[0] == 'p' && name[1] == 'x' ? 1 : 0;
    const std::string path = std::string("models/wprops/") + name;
    // A failed registration leaves null, which GetProxySocketMat tests for.
    if (AnimModelRegistry().RegisterAnimModel(path.c_str(), &m_pAnimModel) != 0) m_pAnimModel = nullptr;
    FindPropButes();
    m_pPickupListFound = m_pPickupList;
}

void CPAnimModelInfo::FindPropButes() {
    // The matching pop is at the end of the function, so an early return added in between would
    // leave this id on the heap's stack.
    gMainHeap.PushMemId(37);
    ActionTreeName info[3] = {GlobalName::Props, GlobalName::Info, ActionTreeName()};
    // Only the first two names form this path; the third slot is filled below when a default
    // record is needed.
    const ActionTreeNamePath infoPath(2, info);
    const ActionTreeName key = ActionTreeName::FromKey(m_nameHash);
    m_pPropButes = static_cast<PropButes*>(GlobalButes::Find(infoPath, key, PropButes::m_MembersClassName));
    m_pPropExtraButes =
        static_cast<PropExtraButes*>(GlobalButes::Find(infoPath, key, PropExtraButes::m_MembersClassName));
    // A prop without a record of its own shares a default one, separate for proxies. The extra
    // record has no such fallback and stays null, which GetDamageThreshold allows for.
    if (m_pPropButes == nullptr) {
        info[2] = IsProxyProp() ? GlobalName::defaultProxy : GlobalName::_default;
        m_pPropButes =
            static_cast<PropButes*>(GlobalButes::Find(ActionTreeNamePath(3, info), PropButes::m_MembersClassName));
    }
    // Found afresh: nothing of an earlier look-up survives it.
    m_pPickupList = nullptr;
    for (Effect& e : m_effects) e = Effect{};
    if (const PropButes* b = m_pPropButes) {
        if (IsSet(b->m_sPickupListName)) m_pPickupList = FindPickupList(b->m_sPickupListName.GetString());
        const ActionTreeName* names[kNumEffects] = {&b->m_nEffectName0, &b->m_nEffectName1, &b->m_nEffectName2};
        const int32_t events[kNumEffects] = {b->m_nEffectEvent0, b->m_nEffectEvent1, b->m_nEffectEvent2};
        for (int i = 0; i < kNumEffects; ++i) {
            if (names[i]->GetValue() != 0)
                m_effects[i].id = PropEffects().EffectIdFromHash(names[i]->GetValue());
            // Only the low byte is kept, and PlayEffects casts its signed event the same way
            // before comparing, so -1 matches a stored 255.
            m_effects[i].event = static_cast<uint8_t>(events[i] & 0xFF);
        }
    }
    gMainHeap.PopMemId();
}

void CPAnimModelInfo::InitPropButes() {
    MARROWFEN_TRACE("CPAnimModelInfo::InitPropButes");
    // Once only, however often the game starts.
    GlobalButes::UnRegisterCB(&PropModelInfoCB, nullptr);
    GlobalButes::RegisterCB(&PropModelInfoCB, nullptr);
    sJointPositions[0] = CVector(0.0f, 0.0f, 0.0f);
    // GetProxySocketMat adds these offsets to a socket's translation, picking one by joint number
    // 0 or 1.
    sJointPositions[1] = CVector(0.0f, 0.0f, std::bit_cast<float>(0x3E4DAE82u));
    for (int i = 0; i < kNumSyncs; ++i) sSyncHashNames[i] = HashUCstring(SyncPointEnum::GetName(i));
}

// A name key of 0 is no name: a record without a kind is none of them.
bool CPAnimModelInfo::IsDoor() const {
    // A prop that fell back to a default record takes its kind from that record; one with no
    // record at all is no door.
    return m_pPropButes != nullptr && m_pPropButes->m_nClassName.GetValue() != 0 && m_pPropButes->m_nClassName == GlobalName::DOOR;
}

bool CPAnimModelInfo::IsGate() const {
    return m_pPropButes != nullptr && m_pPropButes->m_nClassName.GetValue() != 0 && m_pPropButes->m_nClassName == GlobalName::GATE;
}

bool CPAnimModelInfo::IsDamageable() const {
    return m_pPropButes != nullptr && m_pPropButes->m_nClassName.GetValue() != 0 &&
           m_pPropButes->m_nClassName == GlobalName::DAMAGEABLE;
}

void CPAnimModelInfo::SetAnimDirectory(const char* directory) {
    std::memset(m_animDirectory, 0, sizeof m_animDirectory);
    // At most 8 characters are kept, and the animation names below are built from this stored
    // copy, so a longer directory is looked up in its cut form.
    if (directory != nullptr) std::strncpy(m_animDirectory, directory, 8);
    unsigned hashes[DamageState::NUM_STATES];
    const std::string dir = m_animDirectory;
    hashes[0] = HashUCstring((dir + "/IDLE").c_str());
    // The level is both the slot and the two-digit number in the name: level 7 puts the hash of
    // "/DAMAGE07" in slot 7. The DamageState values have to keep that order.
    for (int level = 1; level <= 10; ++level) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "/DAMAGE%02d", level);
        hashes[level] = HashUCstring((dir + suffix).c_str());
    }
    hashes[DamageState::DAMAGE_MAX] = HashUCstring((dir + "DAMAGE_MAX").c_str());
    int indices[DamageState::NUM_STATES];
    AnimModelRegistry().AnimModelAnimIndices(m_pAnimModel, hashes, indices, DamageState::NUM_STATES);
    // Stored in a byte, so an index of -1 becomes 255, the same value GetAnimationIndex gives for
    // a state out of range.
    for (int i = 0; i < DamageState::NUM_STATES; ++i) m_damageAnims[i] = static_cast<uint8_t>(indices[i]);
}

bool CPAnimModelInfo::AppearsInSeason(int season) const {
    // A prop without a record appears in every season, as does any prop when the season is not 0
    // to 3.
    if (m_pPropButes == nullptr) return true;
    switch (season) {
    case 0: return m_pPropButes->m_nInSeason0 != 0;
    case 1: return m_pPropButes->m_nInSeason1 != 0;
    case 2: return m_pPropButes->m_nInSeason2 != 0;
    case 3: return m_pPropButes->m_nInSeason3 != 0;
    default: return true;
    }
}

int CPAnimModelInfo::GetAnimationIndex(DamageState::Type state) const {
    return state >= 0 && state < DamageState::NUM_STATES ? m_damageAnims[state] : 255;
}

int CPAnimModelInfo::GetDamageThreshold(DamageState::Type state) const {
    // The extra record holds one threshold per damage level, counted from the first: DAMAGE01
    // reads entry 0 and DAMAGE10 entry 9. Other states, and props without that record, use the
    // single threshold of the main record, or 0 when there is none.
    if (m_pPropExtraButes != nullptr && state >= DamageState::DAMAGE01 && state <= DamageState::DAMAGE10)
        return m_pPropExtraButes->m_nDamageThresholds[state - 1];
    return m_pPropButes != nullptr ? m_pPropButes->m_nDamageThreshold : 0;
}

void CPAnimModelInfo::SetPedAnimFile(const char* name) {
    // The word "null" in the data means no animation group, just like a null pointer.
    if (name == nullptr || std::strcmp(name, "null") == 0) {
        m_pedAnimGroup = -1;
        return;
    }
    m_pedAnimGroup = static_cast<int16_t>(CStreaming::GetIndexFromAGRName(name));
}

void CPAnimModelInfo::SetSecondaryColModel(int kind) {
    CColModel* const models[6] = {&CTempColModels::ms_colModelSecondaryProp0, &CTempColModels::ms_colModelSecondaryProp1,
                                  &CTempColModels::ms_colModelSecondaryProp2, &CTempColModels::ms_colModelSecondaryProp3,
                                  &CTempColModels::ms_colModelSecondaryProp4, &CTempColModels::ms_colModelSecondaryProp5};
    // Kinds count from 1, so kind 1 takes ms_colModelSecondaryProp0 and kind 6 the last; any other
    // number, 0 included, removes the secondary collision.
    m_pSecondaryColModel = kind >= 1 && kind <= 6 ? models[kind - 1] : nullptr;
}

// Changes the current list only and leaves m_pPickupListFound for Reset to restore. A name that is
// not found leaves no list, and the prop then drops nothing.
void CPAnimModelInfo::OverridePickupList(const char* name) { m_pPickupList = FindPickupList(name); }

void CPAnimModelInfo::Reset() { m_pPickupList = m_pPickupListFound; }

uint32_t CPAnimModelInfo::GetSyncHashName(int i) { return i >= 0 && i < kNumSyncs ? sSyncHashNames[i] : 0; }

float CPAnimModelInfo::GetStartFadingDistance() const {
    return m_pPropButes != nullptr && m_pPropButes->m_nFadeClass == 3 ? 80.0f : 60.0f;
}

// Taken with the start distance, class 3 fades between 80 and 20, class 4 between 60 and 0, and
// the others, or a prop without a record, between 60 and 30.
float CPAnimModelInfo::GetFinishFadingDistance() const {
    const int kind = m_pPropButes != nullptr ? m_pPropButes->m_nFadeClass : 0;
    return kind == 4 ? 0.0f : kind == 3 ? 20.0f : 30.0f;
}

void CPAnimModelInfo::SetupActionTreeStreamIndex() {
    // -1 means not yet resolved. A failed look-up gives -1 too, so a later call tries again, while
    // a slot once found is kept.
    if (m_actionTreeSlot != -1 || m_pPropButes == nullptr) return;
    m_actionTreeSlot = static_cast<int16_t>(FindActionTreeStreamIndex(m_pPropButes->m_sActionTreeFile.GetString(), this));
}

int CPAnimModelInfo::FindActionTreeStreamIndex(const char* file, CPAnimModelInfo*) {
    if (file == nullptr) return -1;
    char path[129];
    std::strncpy(path, file, 128);
    // strncpy writes no terminator when the name fills all 128 characters, so it is set by hand.
    path[128] = '\0';
    for (char* c = path; *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
    // Found after the backslashes are turned and before the extension is cut: "props\crate.act"
    // becomes "props/crate" and the slot of "crate" is sought. A file name without a folder gives
    // -1.
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return -1;
    // The cut may fall before the name, which then stands whole.
    if (char* act = std::strstr(path, ".act")) *act = '\0';
    return g_PropActionTreeRefCount.GetSlotIndex(slash + 1);
}

// The matrix is both input and output: the socket's local matrix is multiplied onto what the
// caller put there. On false it is left unchanged.
bool CPAnimModelInfo::GetProxySocketMat(unsigned socketHash, CMatrix* m) const {
    if (m == nullptr || m_pAnimModel == nullptr) return false;
    int joint = -1;
    CQuaternion rotation;
    CVector translation;
    // Only joints 0 and 1 have an entry in sJointPositions, so a socket on any other joint is
    // refused rather than read past the array.
    if (!AnimModelRegistry().AnimModelSocketPose(m_pAnimModel, socketHash, &joint, &rotation, &translation) || joint < 0 ||
        joint > 1)
        return false;
    CMatrix local;
    local.SetRotate(rotation);
    local.GetPosition() = translation + sJointPositions[joint];
    MatrixMult(*m, *m, local);
    return true;
}

void CPAnimModelInfo::GeneratePickups(const CEntity* prop) const {
    if (prop == nullptr || m_pPickupList == nullptr) return;
    // Pickups appear 0.2 above the prop's position unless its record names a pickup socket that
    // can be found, whose position then replaces this one.
    CVector position = prop->GetPosition() + CVector(0.0f, 0.0f, 0.2f);
    CMatrix socket;
    if (m_pPropButes != nullptr && m_pPropButes->m_nPickupSocket.GetValue() != 0 &&
        G_GetSocketMat(prop, m_pPropButes->m_nPickupSocket.GetValue(), &socket, true)) {
        position = socket.GetPosition();
    }
    GeneratePickups(m_pPickupList, position);
}

void CPAnimModelInfo::GeneratePickups(PickupListButes* list, const CVector& position) {
    MARROWFEN_TRACE("CPAnimModelInfo::GeneratePickups", position.z);
    if (list == nullptr) return;
    // One draw decides among all seven entries. The chances are summed in order and the first
    // running total to reach the draw wins: with chances 0.5, 0.3 and 0.2, a draw of 0.6 passes
    // 0.5 and stops at 0.8, the second entry. If the full sum stays below the draw, nothing
    // appears.
    const float r = PropEffects().EffectRandomFloat();
    const struct {
        const ActionTreeString& name;
        float weight;
    } pairs[7] = {{list->m_sModel0, list->m_fChance0}, {list->m_sModel1, list->m_fChance1}, {list->m_sModel2, list->m_fChance2},
                  {list->m_sModel3, list->m_fChance3}, {list->m_sModel4, list->m_fChance4}, {list->m_sModel5, list->m_fChance5},
                  {list->m_sModel6, list->m_fChance6}};
    float total = 0.0f;
    for (const auto& pair : pairs) {
        total += pair.weight;
        if (total < r) continue;
        // An entry without a name still takes its share, so its chance is the chance of getting
        // nothing.
        if (!IsSet(pair.name)) return;
        int index = -1;
        // A winning name that is no known model gives no pickup; there is no second draw.
        if (CModelInfo::GetModelInfo(pair.name.GetString(), &index) != nullptr && index != -1)
            ModelObjects().GeneratePickup(position, index);
        return;
    }
}

void CPAnimModelInfo::PlayEffects(const CEntity* prop, signed char event, const CVector& position) const {
    if (prop == nullptr) return;
    uint32_t sockets[kNumEffects] = {};
    if (m_pPropButes != nullptr) {
        sockets[0] = m_pPropButes->m_nEffectSocket0.GetValue();
        sockets[1] = m_pPropButes->m_nEffectSocket1.GetValue();
        sockets[2] = m_pPropButes->m_nEffectSocket2.GetValue();
    }
    for (int i = 0; i < kNumEffects; ++i) {
        const Effect& effect = m_effects[i];
        // An id of 0xFFFF marks an empty effect slot.
        if (effect.id == 0xFFFF || effect.event != static_cast<uint8_t>(event)) continue;
        CMatrix socket;
        const bool atSocket = sockets[i] != 0 && G_GetSocketMat(prop, sockets[i], &socket, false);
        // Without a named socket, or when it is not found, the effect gets no matrix and only a
        // position. That is the caller's position for event 2 alone; other events use the prop's
        // own.
        PropEffects().PlayEffect(effect.id, atSocket ? &socket : nullptr, event == 2 ? position : prop->GetPosition(),
                              5.0f);
    }
}
