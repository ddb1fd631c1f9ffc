/*
 * Answers the action tree's questions about a ped's weapons: the one in hand, the last one used,
 * the one it wishes for, its ammunition and accessories, the weapon behind a hit, and fires
 * nearby. A Match finds its ped or hit record through the context, reads a model id from it, and
 * judges that id by name, by tuning or by a stored value; a missing ped or hit record gives false.
 * The wish, m_DesiredWeapon in the ped's ActionIntention, is shared state: three of the tests can
 * write it as they answer, so the order in which a tree asks them matters. Two others share the
 * by-name rule in ConditionWeaponByName::MatchId, and the weapon model tests can also issue a
 * model request.
 */
#include "game/actiontree/conditions/WeaponConditions.h"

#include <strings.h>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/WeaponStateTracks.h"
#include "game/effects/FireManager.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/HitRecord.h"

// The first number is the image size and the number in each field entry is its byte offset. Four
// bytes come before the fields, so the last offset plus 4 gives the size, here 8 + 4 = 12. A field
// added to or moved in the class needs its entry and the size changed with it.
AT_CONDITION_FIELDS_STATICS(ConditionWeaponFlags, 12, AT_STORED_FIELD(ConditionWeaponFlags, m_Unused, 4, S32),
                            AT_STORED_FIELD(ConditionWeaponFlags, m_Flag, 8, S32));
AT_BARE_CONDITION_STATICS(ConditionWeaponCanBeUsedOnBike);
AT_BARE_CONDITION_STATICS(ConditionIsWeaponFiredWhenDropped);
AT_BARE_CONDITION_STATICS(ConditionWeaponIsThrowable);
AT_BARE_CONDITION_STATICS(ConditionWeaponDamaged);
AT_BARE_CONDITION_STATICS(ConditionWeaponDesiredIsEquiped);
AT_BARE_CONDITION_STATICS(ConditionDamageFromExplosion);
AT_BARE_CONDITION_STATICS(ConditionDamageFromBurningFire);
AT_BARE_CONDITION_STATICS(ConditionAltWeaponCollisionType);
AT_BARE_CONDITION_STATICS(ConditionWeaponNeedInit);
AT_BARE_CONDITION_STATICS(ConditionWeaponIsInventory);
// m_CachedId is part of the layout beside the name. Any value in it other than kNotLookedUp is
// taken as the finished lookup.
AT_CONDITION_FIELDS_STATICS(ConditionLastWeapon, 16, AT_STORED_FIELD(ConditionLastWeapon, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionLastWeapon, m_Expected, 8, S32),
                            AT_STORED_FIELD(ConditionLastWeapon, m_CachedId, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponModelRequest, 12, AT_STORED_FIELD(ConditionWeaponModelRequest, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionWeaponModelRequest, m_bFlagged, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponDesiredSocket, 12,
                            AT_STORED_FIELD(ConditionWeaponDesiredSocket, m_First, 4, Name),
                            AT_STORED_FIELD(ConditionWeaponDesiredSocket, m_Second, 8, Name));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponDesiredIsFocusWeapon, 8,
                            AT_STORED_FIELD(ConditionWeaponDesiredIsFocusWeapon, m_bAdopt, 4, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponEquipedType, 12, AT_STORED_FIELD(ConditionWeaponEquipedType, m_Kind, 4, S32),
                            AT_STORED_FIELD(ConditionWeaponEquipedType, m_bLastWeapon, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponEquipedSocket, 16,
                            AT_STORED_FIELD(ConditionWeaponEquipedSocket, m_bTunedSocket, 4, S32),
                            AT_STORED_FIELD(ConditionWeaponEquipedSocket, m_Socket, 8, Name),
                            AT_STORED_FIELD(ConditionWeaponEquipedSocket, m_bLastWeapon, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponAmmo, 16, AT_STORED_FIELD(ConditionWeaponAmmo, m_fValue, 4, F32),
                            AT_STORED_FIELD(ConditionWeaponAmmo, m_Operator, 8, S32),
                            AT_STORED_FIELD(ConditionWeaponAmmo, m_bFocusWeapon, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionFireInRange, 8, AT_STORED_FIELD(ConditionFireInRange, m_fRadius, 4, F32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponDesired, 16, AT_STORED_FIELD(ConditionWeaponDesired, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionWeaponDesired, m_Expected, 8, S32),
                            AT_STORED_FIELD(ConditionWeaponDesired, m_CachedId, 12, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponEquiped, 20, AT_STORED_FIELD(ConditionWeaponEquiped, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionWeaponEquiped, m_bFalseWhenArmed, 8, S32),
                            AT_STORED_FIELD(ConditionWeaponEquiped, m_bLastWeapon, 12, S32),
                            AT_STORED_FIELD(ConditionWeaponEquiped, m_Unused, 16, S32));
AT_CONDITION_FIELDS_STATICS(ConditionWeaponCount, 24, AT_STORED_FIELD(ConditionWeaponCount, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionWeaponCount, m_fValue, 8, F32),
                            AT_STORED_FIELD(ConditionWeaponCount, m_Operator, 12, S32),
                            AT_STORED_FIELD(ConditionWeaponCount, m_bMakeDesired, 16, S32),
                            AT_STORED_FIELD(ConditionWeaponCount, m_bNeedsAmmo, 20, S32));
AT_CONDITION_FIELDS_STATICS(ConditionPropAttached, 12, AT_STORED_FIELD(ConditionPropAttached, m_Name, 4, String),
                            AT_STORED_FIELD(ConditionPropAttached, m_Unused, 8, S32));
AT_CONDITION_FIELDS_STATICS(ConditionCollisionWeaponType, 20,
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_Kind, 4, S32),
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_bByName, 8, S32),
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_Name, 12, String),
                            AT_STORED_FIELD(ConditionCollisionWeaponType, m_CachedId, 16, S32));

namespace {

// The burning-fire damage kind a hit record notes.
constexpr int kWeaponDamageBurningFire = -7;
// Compared with a hit record's m_CollisionType, not with its damage type.
constexpr int kWeaponCollisionAltWeapon = 3;

// A weapon object can itself carry model index -1, so -1 covers both no object and an object
// without a model. Any other result proves m_pWeapon is non-null, which lets callers use it
// without a second check.
int WeaponHeldWeapon(const CPed* ped) { return ped->m_pWeapon != nullptr ? ped->m_pWeapon->GetModelIndex() : -1; }

// An empty name means "any" only for callers of this helper. ConditionWeaponEquiped and
// ConditionPropAttached give the empty name a meaning of their own and must not be switched over
// to it.
bool WeaponIsAny(const char* name) { return name == nullptr || name[0] == '\0' || strcasecmp(name, "any") == 0; }

// The id of a weapon name, looked up once into the condition's own word.
int WeaponLookUpOnce(int32_t& cached, const char* name) {
    // A null name caches -1 and is not tried again. The cache does not remember which name it
    // belongs to, so changing the name later has no effect until the word is set back to
    // kNotLookedUp.
    if (cached == weaponconditions::kNotLookedUp)
        cached = name != nullptr ? CModelInfo::FindWeapon(HashUCstring(name)) : -1;
    return cached;
}

// The model the "last weapon" fields test: the last weapon when asked and
// one is set, else the held weapon when one is equipped, else -1.
int WeaponTestedModel(const CPed* ped, bool last) {
    // Both 0 and -1 count as no last weapon and fall through to the held one. With m_nLastWeapon
    // at -1 and model 42 equipped, the answer is 42 even when the last weapon was asked for.
    if (last && ped->m_nLastWeapon > 0) return ped->m_nLastWeapon;
    return ped->HasWeaponEquiped() ? WeaponHeldWeapon(ped) : -1;
}

// The weapons display, null when the HUD has none.
HUDWeapons* WeaponDisplay() { return dynamic_cast<HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot]); }

// Gives -1 when there is no weapons display, so callers handle a missing HUD through the same
// value as an id.
int WeaponFocusWeapon() {
    const HUDWeapons* display = WeaponDisplay();
    return display != nullptr ? display->GetFocusWeapon() : -1;
}

// Whether the second kind flag (the distance word) and the throwable flag
// give the kind asked for: 0 throwable, 1 both, 2 the distance word only.
bool WeaponIsOfKind(const ObjectButes& butes, int kind) {
    // Kinds 0 and 2 each look at one flag and ignore the other, so the kinds overlap. A weapon
    // with both flags set is of kinds 0, 1 and 2 at once, while one with only the throwable flag
    // is of kind 0 alone.
    const bool throwable = butes.m_nThrowable != 0, distance = butes.m_nIsDistance != 0;
    switch (kind) {
        case 0: return throwable;
        case 1: return throwable && distance;
        case 2: return distance;
        default: return false;
    }
}

// The context's own hit record wins over the one kept by the ped, so a hit being handled right now
// is judged before an older one. The result may still be null.
const HitRecord* WeaponHitRecordOf(const ActionContext* context) {
    if (context == nullptr) return nullptr;
    if (context->m_pHitRecord != nullptr) return context->m_pHitRecord;
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr ? ped->GetHitRecord() : nullptr;
}

}  // namespace

bool ConditionWeaponFlags::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int held = WeaponHeldWeapon(ped);
    // The stored word is an index: one outside the eight words is no flag.
    if (held == -1 || m_Flag < 0 || m_Flag >= CWeaponFlags::kNumFlags) return false;
    // The inventory item's flags take precedence over those on the weapon object, which are read
    // only when there is no inventory or it has no item for the held model.
    if (const CWeaponInventory* inventory = ped->m_pWeaponInventory)
        if (const cWeaponInventoryItem* item = inventory->Get(inventory->Find(held))) return item->m_Flags.Get(m_Flag);
    return ped->m_pWeapon->m_weaponFlags.Get(m_Flag);
}

bool ConditionWeaponCanBeUsedOnBike::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int held = WeaponHeldWeapon(ped);
    // Empty hands pass, since there is no weapon to forbid. A held weapon without tuning fails,
    // because nothing marks it as usable.
    if (held == -1) return true;
    const ObjectButes* butes = conditionpeds::TuningOf(held);
    return butes != nullptr && butes->m_nUsableOnBike != 0;
}

bool ConditionIsWeaponFiredWhenDropped::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || WeaponHeldWeapon(ped) == -1) return false;
    const ObjectButes* butes = conditionpeds::TuningOf(WeaponHeldWeapon(ped));
    return butes != nullptr && butes->m_nFiredWhenDropped != 0;
}

bool ConditionWeaponIsThrowable::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || WeaponHeldWeapon(ped) == -1) return false;
    const ObjectButes* butes = conditionpeds::TuningOf(WeaponHeldWeapon(ped));
    // A held weapon that has no tuning passes here, unlike in the two tests above.
    return butes == nullptr || butes->m_nThrowable != 0;
}

bool ConditionWeaponDamaged::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    return ped != nullptr && ped->HasWeaponEquiped() && ped->m_pWeapon->IsDamaged();
}

bool ConditionWeaponByName::MatchId(int id, bool none) {
    const bool expected = m_Expected != 0;
    // Having nothing to compare settles the answer before the name is read: it passes exactly when
    // a mismatch is expected, even if the name is "any".
    if (none) return !expected;
    const char* name = m_Name.GetString();
    if (WeaponIsAny(name)) return expected;
    // Comparing the outcome with the expectation lets one field negate the test. With the name
    // resolved to 42 and an id of 50, the ids differ, so m_Expected 0 gives true and m_Expected 1
    // gives false.
    return (id == WeaponLookUpOnce(m_CachedId, name)) == expected;
}

bool ConditionWeaponDesired::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return false;
    // Only 0 counts as no wish. A wish of -1, for empty hands, goes on to the name test as an id
    // like any other.
    return MatchId(intention->m_DesiredWeapon, intention->m_DesiredWeapon == 0);
}

bool ConditionWeaponDesiredIsEquiped::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr) return false;
    // No open wish counts as fulfilled. This is also how the test goes on passing after a wish for
    // no weapon has been met and cleared below.
    if (intention->m_DesiredWeapon == 0) return true;
    // The comparison must come before the reset below: a wish of -1 is met only by a weapon object
    // whose model index is -1, and clearing it earlier would lose the value being compared.
    if (ped->m_pWeapon == nullptr || ped->m_pWeapon->GetModelIndex() != intention->m_DesiredWeapon) return false;
    // A wish for no weapon is met once the ped is unarmed.
    if (intention->m_DesiredWeapon == -1) intention->m_DesiredWeapon = 0;
    return true;
}

bool ConditionWeaponEquiped::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // With m_bLastWeapon set, the model can be a remembered one, so the armed branch below may run
    // for a ped whose hands are empty.
    const int model = WeaponTestedModel(ped, m_bLastWeapon != 0);
    const char* name = m_Name.GetString();
    const bool named = name != nullptr && name[0] != '\0';
    if (model != -1) {
        // Without a name the test is about being armed at all: m_bFalseWhenArmed set makes it pass
        // only when no model was found, and clear makes it pass either way.
        if (!named) return m_bFalseWhenArmed == 0;
        if (strcasecmp(name, "any") == 0) return true;
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
        return info != nullptr && info->IsModelName(name);
    }
    // Reached with no model to test. An empty name and "unarmed" pass, while "any" and real weapon
    // names fail.
    return !named || strcasecmp(name, "unarmed") == 0;
}

bool ConditionWeaponCount::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || ped->m_pWeaponInventory == nullptr) return false;
    const char* name = m_Name.GetString();
    const int id = name != nullptr ? CModelInfo::FindWeapon(HashUCstring(name)) : -1;
    // A name that resolves to no weapon counts as zero held instead of failing outright, so a
    // comparison that accepts 0 can still pass.
    const float count = id != -1 ? static_cast<float>(ped->m_pWeaponInventory->FindGetCount(id)) : 0.0f;
    bool result = Conditional::CompareFloat(count, m_fValue, m_Operator);
    // The wish is written before the model request below, so it can be changed even on a call that
    // goes on to return false.
    if (result && m_bMakeDesired != 0 && id != 0)
        if (ActionIntention* intention = ped->GetActionIntention()) intention->m_DesiredWeapon = id;
    if (m_bNeedsAmmo != 0 && id != -1)
        if (const ObjectButes* butes = conditionpeds::TuningOf(id); butes != nullptr && butes->m_nWeaponModel >= 0)
            result = ped->m_pWeaponInventory->FindGetCount(butes->m_nWeaponModel) > 0;
    // The request goes out whatever the comparison said, and the condition stays false until
    // RequestWeaponModel returns true. A tree that keeps asking therefore repeats the request.
    if (id != -1 && !RequestWeaponModel(id, 0)) return false;
    return result;
}

bool ConditionPropAttached::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const CWeaponAccessoryContainer* container = ped->m_pWeaponAccessoryContainer;
    const int n = container != nullptr ? container->GetNumberOfWeaponAccessories() : 0;
    const char* name = m_Name.GetString();
    // An empty name asks for no accessories at all, the reverse of "any". A missing container
    // counts as zero, so it passes here and fails "any".
    if (name == nullptr || name[0] == '\0') return n == 0;
    if (strcasecmp(name, "any") == 0) return n > 0;
    // Walks every slot rather than the first n, because an accessory can sit behind an empty slot.
    // Slots with no object or no model are skipped.
    for (int i = 0; container != nullptr && i < CWeaponAccessoryContainer::kNumSlots; ++i) {
        const CWeapon* accessory = container->GetWeaponAccessory(i);
        if (accessory == nullptr || accessory->GetModelIndex() == -1) continue;
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(accessory->GetModelIndex());
        if (info != nullptr && info->IsModelName(name)) return true;
    }
    return false;
}

bool ConditionCollisionWeaponType::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    if (record == nullptr) return false;
    const int hit = record->m_DamageType;
    // By name, the damage type is compared directly as a weapon id, and neither tuning nor
    // collision type plays a part.
    if (m_bByName != 0) return hit == WeaponLookUpOnce(m_CachedId, m_Name.GetString());
    // Negative damage types are not weapon ids, burning fire's -7 for one, so there is no tuning
    // to look up for them.
    if (hit < 0) return false;
    const ObjectButes* butes = conditionpeds::TuningOf(hit);
    const int type = record->m_CollisionType;
    // The weapon's kind and the way it struck must both fit. For a weapon with both flags,
    // collision type 2 matches kinds 0 and 1, type 3 only kind 0, and type 1 only kind 2. Kind 3
    // depends on collision type 4 alone and needs no tuning.
    switch (m_Kind) {
        case 0: return butes != nullptr && WeaponIsOfKind(*butes, 0) && (type == 2 || type == 3);
        case 1: return butes != nullptr && WeaponIsOfKind(*butes, 1) && type == 2;
        case 2: return butes != nullptr && WeaponIsOfKind(*butes, 2) && type == 1;
        case 3: return type == 4;
        default: return false;
    }
}

bool ConditionAltWeaponCollisionType::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    // The weapon itself is not looked at. The same collision type also satisfies kind 0 of
    // ConditionCollisionWeaponType when the weapon is throwable, so both conditions can hold for
    // one hit.
    return record != nullptr && record->m_CollisionType == kWeaponCollisionAltWeapon;
}

bool ConditionDamageFromExplosion::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    // Explosions have their own mark in the record, so this can hold together with any damage
    // type.
    return record != nullptr && record->m_bFromExplosion;
}

bool ConditionDamageFromBurningFire::Match(ActionContext* context) {
    const HitRecord* record = WeaponHitRecordOf(context);
    return record != nullptr && record->m_DamageType == kWeaponDamageBurningFire;
}

bool ConditionWeaponNeedInit::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    // The ranges stay -1 until the weapon's info first sets them.
    return ped != nullptr && ped->m_pWeapon != nullptr && ped->m_pWeapon->m_maxRange == -1.0f;
}

bool ConditionWeaponIsInventory::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || WeaponHeldWeapon(ped) == -1) return false;
    const HUDWeapons* display = WeaponDisplay();
    // The display decides what an inventory weapon is, so without a weapons HUD the answer is
    // false for every held weapon.
    return display != nullptr && display->IsInventoryWeapon(WeaponHeldWeapon(ped));
}

bool ConditionLastWeapon::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // Unset (-1) is no last weapon, like 0: "any" must not match nothing.
    const int last = ped->m_nLastWeapon;
    // Both values go in as nothing to compare, so with m_Expected 0 a ped without a last weapon
    // passes whatever the name is.
    return MatchId(last, last == 0 || last == -1);
}

bool ConditionWeaponModelRequest::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const char* name = m_Name.GetString();
    int id = 0;
    // A stored name takes priority over the ped's wish. With neither a name nor an intention the
    // id stays 0, and the answer is whatever the request returns for it.
    if (name != nullptr && name[0] != '\0') {
        id = CModelInfo::FindWeapon(HashUCstring(name));
    } else if (const ActionIntention* intention = ped->GetActionIntention()) {
        id = intention->m_DesiredWeapon;
    }
    // The flag must be exactly 1 here; any other non-zero value requests without the extra
    // argument value.
    return RequestWeaponModel(id, m_bFlagged == 1 ? 12 : 0);
}

bool ConditionWeaponDesiredSocket::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    const ActionIntention* intention = ped != nullptr ? ped->GetActionIntention() : nullptr;
    if (intention == nullptr || intention->m_DesiredWeapon == 0) return false;
    const ObjectButes* butes = conditionpeds::TuningOf(intention->m_DesiredWeapon);
    const uint32_t first = butes != nullptr ? butes->m_nOwnerSocket.GetValue() : 0;
    const uint32_t second = butes != nullptr ? butes->m_nWeaponSocket.GetValue() : 0;
    const bool hasFirst = m_First.GetValue() != 0, hasSecond = m_Second.GetValue() != 0;
    // With neither socket given there is nothing to test, and without this line the expression
    // below would be true for every wished weapon.
    if (!hasFirst && !hasSecond) return false;
    // A field left at 0 is not compared. With only m_First set, the owner socket alone decides. A
    // weapon without tuning supplies 0 for both, which can never equal a set name, so it fails.
    return (!hasFirst || m_First.GetValue() == first) && (!hasSecond || m_Second.GetValue() == second);
}

bool ConditionWeaponDesiredIsFocusWeapon::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || !ped->IsPlayer()) return false;
    ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr) return false;
    const int focus = WeaponFocusWeapon();
    // No focus weapon, or no display to ask, leaves nothing for the wish to disagree with, so the
    // test passes and the wish stays as it is.
    if (focus == -1) return true;
    if (intention->m_DesiredWeapon == focus) return true;
    // Adopting the focus weapon still answers false this time. With a wish of 0 and a focus of 42,
    // the first call writes 42 and fails, and the next passes if the focus has not moved.
    if (m_bAdopt != 0) intention->m_DesiredWeapon = focus;
    return false;
}

bool ConditionWeaponEquipedType::Match(ActionContext* context) {
    const CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    const int model = WeaponTestedModel(ped, m_bLastWeapon != 0);
    if (model == -1 || CModelInfo::GetModelInfo(model) == nullptr) return false;
    const ObjectButes* butes = conditionpeds::TuningOf(model);
    return butes != nullptr && WeaponIsOfKind(*butes, m_Kind);
}

bool ConditionWeaponEquipedSocket::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr || m_bLastWeapon != 0) return false;
    const int model = ped->HasWeaponEquiped() ? WeaponHeldWeapon(ped) : 0;
    const ObjectButes* butes = m_bTunedSocket != 0 ? conditionpeds::TuningOf(model) : nullptr;
    // The socket name comes either from the weapon's tuning or from m_Socket. It is then resolved
    // on the ped and compared with the socket the weapon is attached to, so the right weapon in
    // another socket fails.
    const uint32_t name = m_bTunedSocket != 0 ? (butes != nullptr ? butes->m_nOwnerSocket.GetValue() : 0) : m_Socket.GetValue();
    return ped->m_pWeapon != nullptr && HelperGetSocket(ped, name) == ped->m_pWeapon->m_parentSocket;
}

bool ConditionWeaponAmmo::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    // An unarmed ped keeps 0 and is still compared, so a test that accepts 0 passes with empty
    // hands. The focus weapon branch is different: it rejects anyone but a player outright.
    int ammo = 0;
    if (m_bFocusWeapon != 0) {
        if (!ped->IsPlayer()) return false;
        ammo = ped->m_PedCombat.GetWeaponAmmo(WeaponFocusWeapon());
    } else if (ped->HasWeaponEquiped()) {
        ammo = ped->m_PedCombat.GetWeaponAmmo(WeaponHeldWeapon(ped));
    }
    return Conditional::CompareFloat(static_cast<float>(ammo), m_fValue, m_Operator);
}

bool ConditionFireInRange::Match(ActionContext* context) {
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CMatrix frame;
    ped->GetTransform(&frame);
    // The fallback starting point is the ped's position moved along its up vector. A ped at (10,
    // 20, 5) with an up vector of (0, 0, 1) searches from (10, 20, 6).
    CVector origin = frame.pos + frame.up;
    CMatrix nozzle;
    // The nozzle replaces that point only when a weapon with a model is held and its socket is
    // found. The direction stays the ped's forward vector in both cases, so turning the weapon
    // alone moves the origin but not the aim of the search.
    if (ped->m_pWeapon != nullptr && ped->m_pWeapon->GetModelIndex() != -1 &&
        G_GetSocketMat(ped->m_pWeapon, HashUCstring("Nozzle"), &nozzle, false))
        origin = nozzle.pos;
    return CFireManager::FindFire(origin, ped->GetForwardVector(), m_fRadius) != nullptr;
}
