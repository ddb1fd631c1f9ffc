#pragma once
// The animation groups of social actions: the 31 social groups (by the
// ped's animation type and its mood towards the player), the 22
// humiliation groups (by body size, as victim or humiliator) and the six
// kissing groups; the choice among them, and taking, keeping and dropping a
// ped's reference on the chosen one.
#include <cstdint>

class CPed;
struct AM_Hierarchy;

namespace socialanim {

constexpr int kSocialGroupCount = 31;
constexpr int kHumiliationGroupCount = 22;
constexpr int kKissingGroupCount = 6;
// Humiliation groups 0 to 12 are the victim's, 13 to 21 the humiliator's.
constexpr int kFirstHumiliatorGroup = 13;

extern const char szSocialAnimGroups[kSocialGroupCount][16];
extern const char szHumiliationAnimGroups[kHumiliationGroupCount][32];
extern const char* const KissingGroupStrings[kKissingGroupCount];

// The ped's body size (1 without model information) and whether its model is female.
int SizeOf(const CPed& ped);
bool FemaleOf(const CPed& ped);

// The three tables, and a group's name in one; null outside it.
enum class GroupKind : int32_t { Social, Humiliation, Kissing };
const char* GroupName(GroupKind kind, int group);

// The eight animation types the social conditions test.
enum class AnimType : int32_t { Fat, Girl, Grisp, Nerd, Auth, Old, NerdGirl, Gen };

bool IsSocialAnimTypeFat(const CPed& ped);
bool IsSocialAnimTypeGirl(const CPed& ped);
bool IsSocialAnimTypeGrisp(const CPed& ped);
bool IsSocialAnimTypeNerd(const CPed& ped);
bool IsSocialAnimTypeNerdGirl(const CPed& ped);
bool IsSocialAnimTypeAuth(const CPed& ped);
bool IsSocialAnimTypeOld(const CPed& ped);
bool IsSocialAnimTypeGen(const CPed& ped);
// The first type that matches, in the order of the choice table.
AnimType SocialAnimTypeOf(const CPed& ped);

// The social group (an index into szSocialAnimGroups) a ped of the type
// plays in the emotion; a negative emotion takes the type's friendly group.
int SocialGroupFor(AnimType type, int emotion);

// The humiliation group range a victim of the size draws from; false for a
// size outside 0 to 4.
bool VictimGroupRange(int size, int* first, int* last);
// One group of [first, last] by the draw r in [0, 1): two groups split at
// 0.5, three at 0.33 and 0.66.
int DrawFromRange(int first, int last, float r);
// The humiliator's group against the player, or against a ped of
// otherSize; -1 when the sizes have none.
int HumiliatorGroupAgainstPlayer(int ownSize);
int HumiliatorGroupAgainstPed(int ownSize, int otherSize);

// What the kissing choice reads: the clothing's kiss flag, the ped's size
// and sex, and how far the player came in the art classes (1 to 4 reached).
struct KissingFacts {
    bool specialKiss = false;
    int size = 1;
    bool female = false;
    bool artReached[4] = {};
};
int KissingGroupFor(const KissingFacts& facts);

// The animation hierarchy of the ped's body, null without one.
AM_Hierarchy* HierarchyOfPed(const CPed& ped);

// Preload of the named group for the ped: false (nothing done) without a
// hierarchy or such a group. A group already present is referenced by the
// ped; otherwise, unless referenceOnly, it is requested from streaming
// unless already loaded, requested or loading, and held by the animation
// manager for 20 seconds.
bool PreloadGroup(CPed& ped, const char* name, bool referenceOnly);
// The per-frame keeping of a chosen group: a loaded group is referenced by
// the ped; one neither requested nor loading is requested again.
void KeepGroup(CPed& ped, const char* name);
// Drops the ped's reference when the group is loaded and not loading.
void ReleaseGroup(CPed& ped, const char* name);

}  // namespace socialanim
