#pragma once
// The speech side's view of peds and the game, as a test sets it: made-up
// peds (never dereferenced; their addresses stand for entities), the
// player, the camera and the story's state. Installed while the double
// lives; it counts the questions asked about peds.
#include <map>
#include <string>
#include <vector>

#include "game/core/SpeechServices.h"

class SpeechServicesDouble : public ISpeechServices {
public:
    SpeechServicesDouble() : m_before(SpeechServices()) { SetSpeechServices(this); }
    ~SpeechServicesDouble() override { SetSpeechServices(&m_before); }
    SpeechServicesDouble(const SpeechServicesDouble&) = delete;
    SpeechServicesDouble& operator=(const SpeechServicesDouble&) = delete;

    // A ped standing for an entity; its address is the entity.
    struct Fake {
        char byte = 0;
    };
    CEntity* Add(Fake& fake, const SpeechPed& ped) {
        CEntity* e = reinterpret_cast<CEntity*>(&fake);
        peds[e] = ped;
        return e;
    }
    SpeechPed& At(CEntity* e) { return peds[e]; }

    bool Ped(const CEntity* entity, SpeechPed* out) const override {
        ++pedQuestions;
        const auto it = peds.find(entity);
        if (it == peds.end()) return false;
        *out = it->second;
        return true;
    }
    CEntity* Player() const override { return player; }
    int AttitudeTo(const CEntity*, const CEntity*) const override { return attitude; }
    bool PlayerInFight() const override { return playerInFight; }
    CVector CameraPosition() const override { return camera; }
    int Chapter() const override { return chapter; }
    int FindMission(const char* name) const override {
        const auto it = missions.find(name);
        return it == missions.end() ? -1 : it->second;
    }
    int MissionSuccesses(int mission) const override {
        const auto it = successes.find(mission);
        return it == successes.end() ? 0 : it->second;
    }
    int PlayerWeaponModel() const override { return weaponModel; }
    bool RenderingBlocked() const override { return renderingBlocked; }
    bool ClothingMajority(const CEntity*, int opinion) const override { return opinion == clothingOpinion; }
    bool ClothingSlotOpinion(const CEntity*, int slot, int opinion) const override {
        return opinion == clothingOpinion && slot == clothingSlot;
    }
    bool AnyPedCheering() const override { return anyCheering; }
    int PlayerNearbyPeds(CEntity** out, int max) const override {
        int n = 0;
        for (CEntity* e : nearby) {
            if (n < max) out[n++] = e;
        }
        return n;
    }
    bool CutsceneRunning() const override { return cutsceneRunning; }

    std::map<const CEntity*, SpeechPed> peds;
    CEntity* player = nullptr;
    int attitude = 2;
    bool playerInFight = false;
    CVector camera;
    int chapter = 1;
    std::map<std::string, int> missions;
    std::map<int, int> successes;
    int weaponModel = -1;
    bool renderingBlocked = false;
    // The opinion the peds hold of the player's clothes (-1 none) and the
    // one slot it concerns.
    int clothingOpinion = -1;
    int clothingSlot = -1;
    std::vector<CEntity*> nearby;
    bool anyCheering = true;
    bool cutsceneRunning = false;
    mutable int pedQuestions = 0;

private:
    ISpeechServices& m_before;
};
