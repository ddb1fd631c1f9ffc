#pragma once
// What the speech manager and its handlers (game/audio) read of the peds and
// the game above them: a ped's kind, target, looks and state, the player's
// fight and clothing, the story's chapter and missions, the camera.
// game/flow installs the answer once at start-up; tests install a double.
// The resting answer knows no peds, so nothing speaks.
#include "base/Vector.h"

class CEntity;
class CPed;
class CPedGroup;

// A ped as the speech handlers see it, gathered in one call.
struct SpeechPed {
    bool player = false;
    int model = -1;
    // CPed's ped type: 0 prefect ... 13, 14 the players.
    int pedType = 12;
    bool female = false;
    bool schoolKid = false;
    // Who made the ped: 2 a mission.
    int createdBy = 0;
    // Its social part is busy with a partner, or reacting.
    bool socialBusy = false;
    bool reacting = false;
    // Ped flags the speech reads: speech refused (113), no ambient speech
    // (129), walking a stealth patrol (33).
    bool speechRefused = false;
    bool noAmbientSpeech = false;
    bool stealthPatrol = false;
    bool offScreen = false;
    CVector position;
    CVector forward{0.0f, 1.0f, 0.0f};
    CEntity* target = nullptr;
    bool inFight = false;
    bool onTurf = false;
    // The vehicle it is in: 0 none, 1 a bike, 2 a car, 3 another kind.
    int vehicle = 0;
    // The cheap flag (script "PedSetCheap") and cheering a fight.
    bool cheap = false;
    bool cheering = false;
};

class ISpeechServices {
public:
    virtual ~ISpeechServices() = default;
    // The ped of an entity; false when it is none.
    virtual bool Ped(const CEntity* entity, SpeechPed* out) const {
        (void)entity;
        (void)out;
        return false;
    }
    // The entity is alive (a registered pointer may hold it).
    virtual bool EntityValid(const CEntity* entity) const {
        (void)entity;
        return false;
    }
    virtual CEntity* Player() const { return nullptr; }
    // The entity as a ped (null when it is none), for the callbacks that
    // take one.
    virtual CPed* AsPed(CEntity* entity) const {
        (void)entity;
        return nullptr;
    }
    // A ped's attitude to another's ped type: 0 abhor ... 4 adore.
    virtual int AttitudeTo(const CEntity* ped, const CEntity* other) const {
        (void)ped;
        (void)other;
        return 2;
    }
    virtual bool PlayerInFight() const { return false; }
    virtual CVector CameraPosition() const { return {}; }
    // The story's chapter, 0 the first.
    virtual int Chapter() const { return 0; }
    // A mission's index by name (-1 none) and how often it was passed.
    virtual int FindMission(const char* name) const {
        (void)name;
        return -1;
    }
    virtual int MissionSuccesses(int mission) const {
        (void)mission;
        return 0;
    }
    // The model of the player's weapon in hand; -1 none.
    virtual int PlayerWeaponModel() const { return -1; }
    // The player's average clothing style (3 nerd ... 7 dropout; 0 none).
    virtual int PlayerClothingStyle() const { return 0; }
    // Rendering is blocked (a loading screen holds the frame).
    virtual bool RenderingBlocked() const { return false; }
    // The clothing opinions (0 like, 2 dislike) a ped holds of the
    // player's: by the majority of his slots, and of one slot (0 head,
    // 1 torso, 2 legs, 3 feet).
    virtual bool ClothingMajority(const CEntity* ped, int opinion) const {
        (void)ped;
        (void)opinion;
        return false;
    }
    virtual bool ClothingSlotOpinion(const CEntity* ped, int slot, int opinion) const {
        (void)ped;
        (void)slot;
        (void)opinion;
        return false;
    }
    // The player's head slot shows his hair, not a hat.
    virtual bool PlayerHeadIsHaircut() const { return false; }
    // The player has a tattoo and tattoos show.
    virtual bool PlayerTattooShown() const { return false; }
    // A group's members in order (null past the last) and the event of
    // the last line its hang-out spoke (-1 none).
    virtual int GroupCount(const CPedGroup* group) const {
        (void)group;
        return 0;
    }
    virtual CEntity* GroupMember(const CPedGroup* group, int index) const {
        (void)group;
        (void)index;
        return nullptr;
    }
    virtual int GroupLastLine(const CPedGroup* group) const {
        (void)group;
        return -1;
    }
    // The player's nearby peds (up to 16), in his list's order; how many
    // were written.
    virtual int PlayerNearbyPeds(CEntity** out, int max) const {
        (void)out;
        (void)max;
        return 0;
    }
    // Whether any ped may be cheering a fight now; false lets the fight
    // watch skip asking after the player's nearby peds.
    virtual bool AnyPedCheering() const { return true; }
    // A cutscene runs (besides being processed).
    virtual bool CutsceneRunning() const { return false; }
};

// Null puts the resting answer back.
void SetSpeechServices(ISpeechServices* services);
ISpeechServices& SpeechServices();
