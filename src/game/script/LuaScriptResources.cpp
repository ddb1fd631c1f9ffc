// What a script owns: the lists its commands fill and the purge that
// releases everything when the script is destroyed.
#include <cmath>

#include "engine/actiontree/ActionController.h"
#include "game/ai/SocialOverrideNodes.h"
#include "game/core/Pools.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/Ped.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/ScriptResourceHooks.h"
#include "game/visuals/3dMarkers.h"

namespace {

// Entities and resources are reached through these hooks, and each one is tested before its call,
// so a hook that is not set just leaves out its step.
ScriptResourceHooks sHooks;
// One cursor shared by every script's sweep of expired peds.
uint32_t sExpiredCursor = 0;

// Keeps one entry per value, so a resource that is registered twice is released once by the purge.
template <typename Vector, typename T>
void AddUnique(Vector& list, const T& value) {
    if (list.Find(value) < 0) list.PushBack(value);
}

// Takes out one entry only: a handle that was pushed twice stays in the list until a second
// removal.
template <typename Vector, typename T>
bool RemoveFirst(Vector& list, const T& value) {
    const int at = list.Find(value);
    if (at < 0) return false;
    list.Erase(uint32_t(at));
    return true;
}

// A negative index means there is no model and is skipped.
void ReleaseModel(int model) {
    if (model >= 0 && sHooks.releaseModel) sHooks.releaseModel(model);
}

}  // namespace

const ScriptResourceHooks& GetScriptResourceHooks() { return sHooks; }
// Replaces the whole set at once; a hook left empty in the new set is switched off, not kept from
// the old one.
void SetScriptResourceHooks(const ScriptResourceHooks& hooks) { sHooks = hooks; }

void LuaScript::AddPed(unsigned id) { AddUnique(m_Peds, id); }
// Ids are kept instead of pointers because a ped can vanish before its script does, and an id that
// no longer resolves is passed over. The model is asked for before the ped is deleted, while it
// can still be told.
void LuaScript::PurgePeds() {
    for (unsigned id : m_Peds) {
        if (sHooks.findPed == nullptr || sHooks.findPed(id) == nullptr) continue;
        if (sHooks.modelOfPed) ReleaseModel(sHooks.modelOfPed(id));
        if (sHooks.deletePed) sHooks.deletePed(id);
    }
    m_Peds.Clear();
}
void LuaScript::RemovePed(unsigned id) { RemoveFirst(m_Peds, id); }
// Resolves each stored id to its live ped and compares pointers, so a ped that no longer exists is
// not found this way.
void LuaScript::RemovePed(CPed* ped) {
    if (ped == nullptr || sHooks.findPed == nullptr) return;
    for (uint32_t i = 0; i < m_Peds.size(); ++i) {
        if (sHooks.findPed(m_Peds[i]) == ped) {
            m_Peds.Erase(i);
            return;
        }
    }
}
// Objects, vehicles and pickups are pushed without a test for duplicates, unlike peds and models.
void LuaScript::AddObject(int handle) { m_Objects.PushBack(handle); }
void LuaScript::RemoveObject(int handle) { RemoveFirst(m_Objects, handle); }
void LuaScript::AddVehicle(int handle) { m_Vehicles.PushBack(handle); }
void LuaScript::RemoveVehicle(int handle) { RemoveFirst(m_Vehicles, handle); }
void LuaScript::AddPickup(int handle) { m_Pickups.PushBack(handle); }
void LuaScript::RemovePickup(int handle, bool alreadyRemoved) {
    const int at = m_Pickups.Find(handle);
    if (at < 0) return;
    // A pickup that is already gone from the world only loses its entry here, so it is not removed
    // a second time.
    if (!alreadyRemoved && sHooks.removePickup) sHooks.removePickup(handle);
    m_Pickups.Erase(uint32_t(at));
}
void LuaScript::AddModel(int model) { AddUnique(m_Models, model); }
void LuaScript::RemoveModel(int model) {
    ReleaseModel(model);
    RemoveFirst(m_Models, model);
}
void LuaScript::AddAnimation(int index) { AddUnique(m_Animations, index); }
void LuaScript::RemoveAnimation(int index) {
    // The release happens only for an animation still in the list, so asking twice gives back one
    // reference.
    if (m_Animations.Find(index) < 0) return;
    if (sHooks.releaseAnimation) sHooks.releaseAnimation(index);
    RemoveFirst(m_Animations, index);
}
void LuaScript::AddStreamedActionTrees(int index) {
    // Both tests come before the reference is taken. A reference without an entry would never be
    // given back, since PurgeResources works from the list.
    if (m_PropActionTrees.Find(index) >= 0 || m_PropActionTrees.IsFull()) return;
    if (sHooks.addPropTreeRef) sHooks.addPropTreeRef(index);
    m_PropActionTrees.PushBack(index);
}
void LuaScript::AddBlip(int handle) { AddBlip(handle, -1, 0.0f, 0.0f); }
void LuaScript::AddBlip(int handle, signed char marker, float angleDegrees, float size) {
    // Handle 0 means that no blip was made; it is dropped, as is any blip past the list's
    // capacity.
    if (handle == 0 || m_Blips.IsFull()) return;
    BLIP blip;
    blip.m_nHandle = handle;
    blip.m_nMarker = marker;
    blip.m_fSize = size;
    // Stored in radians: 90 degrees becomes about 1.571.
    blip.m_fAngle = angleDegrees * float(M_PI) / 180.0f;
    m_Blips.PushBack(blip);
}
void LuaScript::RemoveBlip(int handle) {
    for (uint32_t i = 0; i < m_Blips.size(); ++i) {
        if (m_Blips[i].m_nHandle == handle) {
            m_Blips.Erase(i);
            return;
        }
    }
}

namespace {
template <typename Vector>
void AddOverride(Vector& list, int action, ActionNode* node) {
    for (const LuaScript::SocialOverride& o : list) {
        // The first override of an action wins. If action 7 already has a node, a second call for
        // 7 changes nothing; an entry with a null node does not block a later one.
        if (o.m_pNode != nullptr && o.m_nAction == action) return;
    }
    LuaScript::SocialOverride entry;
    entry.m_nAction = action;
    entry.m_pNode = node;
    list.PushBack(entry);
}
// A ped still playing an override node starts its trees again before the
// node's file is swapped back to the action's default one.
template <typename Vector>
void PurgeSocialOverrides(Vector& list, bool player) {
    // Without a ped pool only this sweep is skipped; the default files are still restored below.
    if (CPool<CPed, CPlayerPed>* peds = CPools::ms_pPedPool) {
        for (int i = 0; i < peds->GetSize(); ++i) {
            CPed* ped = peds->GetSlot(i);
            if (ped == nullptr) continue;
            for (const LuaScript::SocialOverride& o : list) {
                if (o.m_pNode == nullptr) continue;
                // A node may be playing in any of the three controllers, and a ped may lack some
                // of them, so null ones are passed over.
                ActionController* controllers[3] = {ped->GetActionController(), ped->GetTaskController(),
                                                    ped->GetFacialController()};
                bool playing = false;
                for (ActionController* c : controllers) playing = playing || (c && c->IsPlaying(o.m_pNode, true, false));
                if (playing) {
                    ped->InitActionTree();
                    // One restart covers the whole ped, so its other overrides need no look.
                    break;
                }
            }
        }
    }
    for (const LuaScript::SocialOverride& o : list) {
        if (o.m_pNode != nullptr) socialoverride::RestoreDefaultFile(o.m_pNode, player, o.m_nAction);
    }
    list.Clear();
}
}  // namespace

void LuaScript::AddSocialOverride(int action, ActionNode* node) { AddOverride(m_SocialOverrides, action, node); }
void LuaScript::AddPlayerSocialOverride(int action, ActionNode* node) {
    AddOverride(m_PlayerSocialOverrides, action, node);
}

// Gives back what the lists hold, and clears each list once it is done so that a second call finds
// nothing to release twice. Action nodes and overrides go first, while the script's peds still
// exist to be reset.
void LuaScript::PurgeResources() {
    PurgePedActionNodes();
    PurgeSocialOverrides(m_SocialOverrides, false);
    PurgeSocialOverrides(m_PlayerSocialOverrides, true);
    // The radar reports each cleared blip back, which erases it.
    for (uint32_t n = m_Blips.size(); n > 0 && !m_Blips.IsEmpty(); --n) {
        const int handle = m_Blips[0].m_nHandle;
        if (sHooks.clearBlip) sHooks.clearBlip(handle);
        if (!m_Blips.IsEmpty() && m_Blips[0].m_nHandle == handle) m_Blips.Erase(0);
    }
    m_Blips.Clear();
    PurgePeds();
    for (int handle : m_Objects) {
        // An object that is already gone has no model to ask for, so it is skipped entirely.
        if (sHooks.objectExists == nullptr || !sHooks.objectExists(handle)) continue;
        if (sHooks.modelOfObject) ReleaseModel(sHooks.modelOfObject(handle));
        if (sHooks.deleteObject) sHooks.deleteObject(handle);
    }
    m_Objects.Clear();
    for (int handle : m_Vehicles) {
        if (sHooks.vehicleExists == nullptr || !sHooks.vehicleExists(handle)) continue;
        // A vehicle that counts as the player's is handed over instead of deleted, and its model
        // is not released here.
        if (sHooks.isPlayerVehicle && sHooks.isPlayerVehicle(handle)) {
            if (sHooks.handOverVehicle) sHooks.handOverVehicle(handle);
            continue;
        }
        if (sHooks.modelOfVehicle) ReleaseModel(sHooks.modelOfVehicle(handle));
        if (sHooks.deleteVehicle) sHooks.deleteVehicle(handle);
    }
    m_Vehicles.Clear();
    for (int handle : m_Pickups) {
        if (sHooks.removePickup) sHooks.removePickup(handle);
    }
    m_Pickups.Clear();
    // These are the models registered through AddModel, released apart from the ones given back
    // with each ped, object and vehicle above.
    for (int model : m_Models) ReleaseModel(model);
    m_Models.Clear();
    for (int index : m_Animations) {
        if (sHooks.releaseAnimation) sHooks.releaseAnimation(index);
    }
    m_Animations.Clear();
    for (int index : m_PropActionTrees) {
        if (sHooks.removePropTreeRef) sHooks.removePropTreeRef(index);
    }
    m_PropActionTrees.Clear();
    if (sHooks.onScriptDeleted) sHooks.onScriptDeleted(GetID());
}

// Looks at one ped per call, which spreads the sweep of a long list over many updates. Update
// calls it once for each script.
void LuaScript::PurgeExpiredResources() {
    if (m_Peds.IsEmpty()) return;
    // The shared cursor may come from a script with more peds: at 40, with only 12 entries here,
    // it starts again from 0.
    if (sExpiredCursor >= m_Peds.size()) sExpiredCursor = 0;
    if (sHooks.findPed == nullptr || sHooks.findPed(m_Peds[sExpiredCursor]) == nullptr) {
        // The cursor stays where it is, so whatever entry now has this index is looked at by the
        // next call.
        m_Peds.QuickErase(sExpiredCursor);
    } else {
        ++sExpiredCursor;
    }
}

// Called at the end of each Update, so a marker follows its blip's present position and is no
// longer placed once the blip leaves the list.
void LuaScript::PlaceBlipMarkers() {
    // The mission arrow's colour; blip type 5 marks a script's blip.
    constexpr unsigned char kRed = 0, kGreen = 114, kBlue = 188;
    constexpr int kScriptBlip = 5;
    for (const BLIP& blip : m_Blips) {
        CVector position;
        // Marker -1 is what the one-argument AddBlip stores, for a blip shown without a 3D marker.
        // A blip whose position cannot be had is skipped, so position is never used unset.
        if (blip.m_nMarker == -1 || !HUDRadar::GetBlipCoronaPosition(blip.m_nHandle, &position)) continue;
        C3dMarkers::PlaceMarker(blip.m_nMarker, -1, false, position, blip.m_fSize, CVector(blip.m_fAngle, 0.0f, 0.0f),
                                -1, kRed, kGreen, kBlue, nullptr, true, kScriptBlip);
    }
}
