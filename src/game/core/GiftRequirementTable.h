#pragma once
// The gift requirements the peds and the social rules read: the gift type
// of an entry (-1 for no entry), counting one more ped against an entry,
// the entry a ped should take (-1 none) and the one it will take once a
// mission is passed (-1 none). game/progress answers (part of the player's
// progress, Progress.h); until then there is no table.
class CPed;

class IGiftRequirementTable {
public:
    virtual ~IGiftRequirementTable() = default;
    virtual int GiftRequirementType(int index) const {
        (void)index;
        return -1;
    }
    virtual void CountGiftRequirement(int index) { (void)index; }
    virtual int ActiveGiftRequirementForPed(const CPed* ped) const {
        (void)ped;
        return -1;
    }
    virtual int FutureGiftRequirementForPed(const CPed* ped) const {
        (void)ped;
        return -1;
    }
};

// The classes of gift numbers: 0 to 20 are items, 21 a weapon, 22 to 24
// cash; any other number is none of them.
namespace NGiftClassification {
inline bool IsNormal(int type) { return type >= 0 && type <= 20; }
inline bool IsWeapon(int type) { return type == 21; }
inline bool IsCash(int type) { return type >= 22 && type <= 24; }
// The sum a cash gift stands for in cents; 0 for any other number.
inline unsigned CashCents(int type) { return type == 22 ? 100u : type == 23 ? 500u : type == 24 ? 1000u : 0u; }
}  // namespace NGiftClassification

// Null puts the resting answer back.
void SetGiftRequirementTable(IGiftRequirementTable* table);
IGiftRequirementTable& GiftRequirementTable();
