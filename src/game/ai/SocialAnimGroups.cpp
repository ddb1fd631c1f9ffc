/*
 * Chooses the animation group a ped needs for a social action and sees that it is streamed in and
 * referenced. The choice runs from ped to animation type, from type and emotion (or from body
 * sizes, or kissing facts) to a table index, and through GroupName to a name. PreloadGroup,
 * KeepGroup and ReleaseGroup then resolve that name in the ped's own hierarchy. The choosers
 * depend on their arguments alone, while the streaming functions change the ped's references and
 * the animation manager's. A choice of -1 gives a null name, which those three accept and do
 * nothing with.
 */
#include "game/ai/SocialAnimGroups.h"

#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"

namespace socialanim {

// The position is the group's number, used as a literal in kSocialChoice and kFriendlyGroup, so
// inserting or reordering a name shifts the choices there.
const char szSocialAnimGroups[kSocialGroupCount][16] = {
    "SAUTH_A", "SAUTH_F", "SAUTH_U", "SAUTH_X", "SGRIS_A", "SGRIS_F", "SGRIS_S", "SGRIS_U",
    "SGRIS_X", "SGEN_A",  "SGEN_F",  "SGEN_I",  "SGEN_S",  "SGIRL_A", "SGIRL_D", "SGIRL_F",
    "SGIRL_S", "SNERD_A", "SNERD_F", "SNERD_I", "SNERD_S", "SFAT_A",  "SFAT_F",  "SFAT_I",
    "SFAT_S",  "SOLD_A",  "SOLD_F",  "SOLD_I",  "SOLD_S",  "SNGIRL_D", "SNGIRL_F",
};

// Numbered by position too: VictimGroupRange and the two humiliator functions return these indices
// as literals.
const char szHumiliationAnimGroups[kHumiliationGroupCount][32] = {
    "HUMIL_5-8_A",    "HUMIL_5-8_B",   "HUMIL_5-8_C",   "HUMIL_5-8F_A",   "HUMIL_5-8F_B",  "HUMIL_6-1_A",
    "HUMIL_6-1_B",    "HUMIL_6-1_C",   "HUMIL_4-10_B",  "HUMIL_4-10_C",   "HUMIL_6-5_A",   "HUMIL_6-5_B",
    "HUMIL_6-5_C",    "HUMIL_6-5V4-10", "HUMIL_6-5VPLY", "HUMIL_6-5V6-1", "HUMIL_5-8V4-10", "HUMIL_5-8VPLY",
    "HUMIL_5-8V6-1",  "HUMIL_6-1V4-10", "HUMIL_6-1VPLY", "HUMIL_6-1V6-1",
};

// In the order of the enum inside KissingGroupFor.
const char* const KissingGroupStrings[kKissingGroupCount] = {"KISS1", "KISS2", "KISS3", "KISS4", "KISSB", "KISSF"};

// The fallback of 1 makes a ped without model information neither fat nor huge; FemaleOf likewise
// takes it for male.
int SizeOf(const CPed& ped) {
    const CPedModelInfo* info = ped.GetPedModelInfo();
    return info != nullptr ? info->GetPedSize() : 1;
}
bool FemaleOf(const CPed& ped) {
    const CPedModelInfo* info = ped.GetPedModelInfo();
    return info != nullptr && info->IsFemale();
}

namespace {

constexpr int kSizeFat = 3;
constexpr int kSizeHuge = 4;

bool IsGrispType(int type) {
    return type == PedTypeEnum::GREASER || type == PedTypeEnum::JOCK || type == PedTypeEnum::GRISP ||
           type == PedTypeEnum::DROPOUT;
}

// Rows by type in the order of AnimType; columns by emotion: 0, 1 to 2, 3,
// 4, 5 to 6, 7 to 8.
constexpr int kColumns = 6;
// A nerd (row 3) with emotion 4 (column 3) gets 20, which is SNERD_S.
constexpr int kSocialChoice[8][kColumns] = {
    {21, 21, 22, 24, 23, 22},  // fat
    {13, 13, 14, 16, 16, 15},  // girl
    {4, 7, 5, 6, 6, 5},        // grisp
    {17, 17, 18, 20, 19, 18},  // nerd
    {0, 2, 1, 1, 1, 1},        // authority
    {25, 25, 26, 28, 27, 26},  // elderly
    {13, 13, 29, 16, 16, 30},  // nerd girl
    {9, 9, 10, 12, 11, 10},    // any other
};
// The friendly group of each type, for a negative emotion.
constexpr int kFriendlyGroup[8] = {22, 15, 5, 18, 1, 26, 30, 10};

// Anything from 7 up, values above 8 included, lands in the last column, so the index stays inside
// the table.
int ColumnOf(int emotion) {
    if (emotion <= 0) return 0;
    if (emotion <= 2) return 1;
    if (emotion == 3) return 2;
    if (emotion == 4) return 3;
    if (emotion <= 6) return 4;
    return 5;
}

// The streaming index of a hierarchy group, -1 when streaming does not
// know it.
CStreamingInfo* InfoOf(AM_Hierarchy* hierarchy, int group, int* index) {
    *index = CStreaming::GetGlobalIndexFromAGRIndex(hierarchy, static_cast<unsigned>(group));
    return CStreaming::GetStreamingInfoOrNull(*index);
}

// The manager's reference is taken together with the request, because the ped takes its own only
// once the group is loaded; the 20 second expiry bounds the wait.
void Request(AM_Hierarchy* hierarchy, int group, int index, int flags) {
    CStreaming::RequestModel(index, flags);
    RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(hierarchy, static_cast<unsigned>(group));
    hierarchy->SetAnimGroupExpire(static_cast<unsigned>(group), 20.0f);
}

}  // namespace

// Elderly peds are left out here so that they can reach the Old type further down the chain.
bool IsSocialAnimTypeFat(const CPed& ped) { return SizeOf(ped) == kSizeFat && !ped.IsElderly(); }
// Nerds are left out because they have a girl type of their own, and huge girls because the Auth
// and Gen tests admit them alongside the males.
bool IsSocialAnimTypeGirl(const CPed& ped) {
    const int size = SizeOf(ped);
    return FemaleOf(ped) && size != kSizeFat && size != kSizeHuge && !ped.IsElderly() &&
           ped.m_nPedType != PedTypeEnum::NERD;
}
bool IsSocialAnimTypeGrisp(const CPed& ped) {
    return IsGrispType(ped.m_nPedType) && !FemaleOf(ped) && SizeOf(ped) != kSizeFat;
}
bool IsSocialAnimTypeNerd(const CPed& ped) {
    return ped.m_nPedType == PedTypeEnum::NERD && !FemaleOf(ped) && SizeOf(ped) != kSizeFat;
}
bool IsSocialAnimTypeNerdGirl(const CPed& ped) {
    return ped.m_nPedType == PedTypeEnum::NERD && FemaleOf(ped) && SizeOf(ped) != kSizeFat;
}
// A huge female passes as well, since the girl type turns her away.
bool IsSocialAnimTypeAuth(const CPed& ped) {
    const int size = SizeOf(ped);
    return (ped.m_nPedType == PedTypeEnum::PREFECT || ped.m_nPedType == PedTypeEnum::COP) &&
           (!FemaleOf(ped) || size == kSizeHuge) && size != kSizeFat;
}
bool IsSocialAnimTypeOld(const CPed& ped) { return ped.IsElderly(); }
// Stricter than the Gen that SocialAnimTypeOf falls back on: a huge female greaser who is not
// elderly fails this test, yet ends up as Gen there because no other type takes her.
bool IsSocialAnimTypeGen(const CPed& ped) {
    const int type = ped.m_nPedType;
    const int size = SizeOf(ped);
    if (IsGrispType(type) || type == PedTypeEnum::NERD || type == PedTypeEnum::PREFECT || type == PedTypeEnum::COP)
        return false;
    return (!FemaleOf(ped) || size == kSizeHuge) && size != kSizeFat && !ped.IsElderly();
}

// The order decides where tests overlap: an elderly prefect who is male and not fat matches Auth
// before Old, and an elderly nerd girl who is not fat matches Old before NerdGirl.
AnimType SocialAnimTypeOf(const CPed& ped) {
    if (IsSocialAnimTypeFat(ped)) return AnimType::Fat;
    if (IsSocialAnimTypeGirl(ped)) return AnimType::Girl;
    if (IsSocialAnimTypeGrisp(ped)) return AnimType::Grisp;
    if (IsSocialAnimTypeNerd(ped)) return AnimType::Nerd;
    if (IsSocialAnimTypeAuth(ped)) return AnimType::Auth;
    if (IsSocialAnimTypeOld(ped)) return AnimType::Old;
    if (IsSocialAnimTypeNerdGirl(ped)) return AnimType::NerdGirl;
    return AnimType::Gen;
}

int SocialGroupFor(AnimType type, int emotion) {
    const int row = static_cast<int>(type);
    // Must come before the table lookup, as ColumnOf would put a negative emotion in column 0 with
    // the zeros.
    if (emotion < 0) return kFriendlyGroup[row];
    return kSocialChoice[row][ColumnOf(emotion)];
}

bool VictimGroupRange(int size, int* first, int* last) {
    // Inclusive pairs indexed by body size: size 2 draws from 5 to 7, the HUMIL_6-1 groups A to C.
    static constexpr int kRanges[5][2] = {{8, 9}, {0, 2}, {5, 7}, {3, 4}, {10, 12}};
    // On failure the outputs are left untouched.
    if (size < 0 || size > 4) return false;
    *first = kRanges[size][0];
    *last = kRanges[size][1];
    return true;
}

// For 5 to 7, r = 0.5 gives 6. A range wider than three would still yield only its first three
// groups.
int DrawFromRange(int first, int last, float r) {
    if (last - first >= 2) return r < 0.33f ? first : r < 0.66f ? first + 1 : first + 2;
    if (last > first) return r < 0.5f ? first : last;
    return first;
}

// Sizes 0 and 3 have no humiliator group, so they answer -1.
int HumiliatorGroupAgainstPlayer(int ownSize) {
    switch (ownSize) {
        case 1: return 17;
        case 2: return 20;
        case 4: return 14;
        default: return -1;
    }
}

int HumiliatorGroupAgainstPed(int ownSize, int otherSize) {
    if (otherSize < 0 || otherSize > 3) return -1;
    // Rows are for own sizes 1, 2 and 4, columns for the other's size 0 to 3. Own size 2 against
    // size 0 gives 19, HUMIL_6-1V4-10; sizes 1 and 3 share the group that is also used against the
    // player.
    static constexpr int kByOther[3][4] = {{16, 17, 18, 17}, {19, 20, 21, 20}, {13, 14, 15, 14}};
    switch (ownSize) {
        case 1: return kByOther[0][otherSize];
        case 2: return kByOther[1][otherSize];
        case 4: return kByOther[2][otherSize];
        default: return -1;
    }
}

// The checks run by priority. The flag beats size, and size beats the art classes. The array
// counts from 0, so artReached[2] is the third class.
int KissingGroupFor(const KissingFacts& facts) {
    enum { kKiss1, kKiss2, kKiss3, kKiss4, kKissB, kKissF };
    if (facts.specialKiss) return kKiss1;
    if (facts.size == kSizeFat) return kKissF;
    // Has to precede the next test: a male of size 1 or 2 stays with KISS3 even when artReached[3]
    // is set, while the others move on to KISS4.
    if (!facts.female && (facts.size == 1 || facts.size == 2) && facts.artReached[2]) return kKiss3;
    if (facts.artReached[3]) return kKiss4;
    if (facts.artReached[2]) return kKiss3;
    if (facts.artReached[1]) return facts.female ? kKiss2 : kKissB;
    return kKiss1;
}

const char* GroupName(GroupKind kind, int group) {
    switch (kind) {
        case GroupKind::Social: return group >= 0 && group < kSocialGroupCount ? szSocialAnimGroups[group] : nullptr;
        case GroupKind::Humiliation:
            return group >= 0 && group < kHumiliationGroupCount ? szHumiliationAnimGroups[group] : nullptr;
        case GroupKind::Kissing: return group >= 0 && group < kKissingGroupCount ? KissingGroupStrings[group] : nullptr;
    }
    // Reached only by a kind outside the enum.
    return nullptr;
}

AM_Hierarchy* HierarchyOfPed(const CPed& ped) {
    const AM_RenObj* body = ped.m_pAnimInstance;
    if (body == nullptr || body->m_pModel == nullptr) return nullptr;
    // The hierarchy's group records are the animation manager's to change.
    return const_cast<AM_Hierarchy*>(body->m_pModel->m_pHierarchy);
}

namespace {

// The hierarchy, its index of the named group and the group's streaming
// record; null when any of them is missing.
const CStreamingInfo* Lookup(CPed& ped, const char* name, AM_Hierarchy** hierarchy, int* group, int* index) {
    *hierarchy = HierarchyOfPed(ped);
    if (*hierarchy == nullptr || name == nullptr) return nullptr;
    if ((*hierarchy)->GetAnimGroup(name, group) == nullptr || *group < 0) return nullptr;
    return InfoOf(*hierarchy, *group, index);
}

}  // namespace

// True means that the name was resolved, not that the group is ready. When it is not loaded, no
// ped reference is taken here; a later KeepGroup call does that.
bool PreloadGroup(CPed& ped, const char* name, bool referenceOnly) {
    AM_Hierarchy* hierarchy = HierarchyOfPed(ped);
    if (hierarchy == nullptr || name == nullptr) return false;
    int group = -1;
    const AM_AnimGroup* record = hierarchy->GetAnimGroup(name, &group);
    if (record == nullptr || group < 0) return false;
    if ((record->m_nFlags & AM_AnimGroup::kLoaded) != 0) {
        ped.AddAnimGroupReference(group);
        return true;
    }
    if (referenceOnly) return true;
    int index = -1;
    const CStreamingInfo* info = InfoOf(hierarchy, group, &index);
    // Streaming has no record to request by, but the group does exist in the hierarchy, hence
    // true.
    if (info == nullptr) return true;
    if (info->m_status == STREAMSTATE_LOADED || info->m_status == STREAMSTATE_REQUESTED ||
        CStreaming::IsModelLoading(index))
        return true;
    Request(hierarchy, group, index, 0);
    return true;
}

// Meant to be repeated: one call may issue the request, and a later one finds the group loaded and
// adds the ped's reference.
void KeepGroup(CPed& ped, const char* name) {
    AM_Hierarchy* hierarchy = nullptr;
    int group = -1, index = -1;
    const CStreamingInfo* info = Lookup(ped, name, &hierarchy, &group, &index);
    if (info == nullptr) return;
    if (info->m_status == STREAMSTATE_LOADED) {
        ped.AddAnimGroupReference(group);
    } else if (info->m_status != STREAMSTATE_REQUESTED && !CStreaming::IsModelLoading(index)) {
        Request(hierarchy, group, index, 4);
    }
}

void ReleaseGroup(CPed& ped, const char* name) {
    AM_Hierarchy* hierarchy = nullptr;
    int group = -1, index = -1;
    const CStreamingInfo* info = Lookup(ped, name, &hierarchy, &group, &index);
    // While the group is still loading there is nothing to drop, since the functions here add a
    // ped's reference only to a loaded group.
    if (info != nullptr && info->IsLoaded() && !CStreaming::IsModelLoading(index)) ped.RemoveAnimGroupReference(group);
}

}  // namespace socialanim
