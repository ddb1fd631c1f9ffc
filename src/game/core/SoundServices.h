#pragma once
// What the sound engine (game/audio) reads of the folders above it: the
// front end's covering screens, which pause the sound scripts' clock and
// let the bank manager run before the first area, and where the player
// stands, which the listener follows. game/flow installs the answer once
// at start-up. Until then no screen covers the game and there is no player
// (the listener stays at the camera).
#include <cstdint>

#include "base/Vector.h"

class CEntity;

// A vehicle of the pool as the audio's vehicle check sorts it: only what
// decides which queue takes it, so the check over every vehicle copies
// no more than that.
struct SoundVehicleNear {
    CEntity* entity = nullptr;
    // Metres from the audio's focus.
    float distance = 0.0f;
    // CVehicle::GetVehicleClass.
    int vehicleClass = 0;
    // A driver got on, or the siren is held on by script.
    bool engineOn = false;
    bool playerRides = false;
    // Someone sits in the driver's seat.
    bool ownerSet = false;
};

// A vehicle as the audio's vehicle sounds see it.
struct SoundVehicle {
    // Metres from the audio's focus.
    float distance = 0.0f;
    // CVehicle::GetVehicleClass: 1 car ... 14 the water bikes.
    int vehicleClass = 0;
    // Its engine runs.
    bool engineOn = false;
    // The player rides it.
    bool playerRides = false;
    // A scooter's owner is set.
    bool ownerSet = false;

    // What the vehicle sounds read of one vehicle (its engine, pedals,
    // wheels and rider); the vehicle itself, null in a record made by hand.
    CEntity* entity = nullptr;
    int modelIndex = -1;
    // 0 an automobile, 1 a bike.
    int vehicleType = 0;
    bool usesSiren = false;
    bool sirenOn = false;
    // Someone sits in the driver's seat (or rides the bike).
    bool driverSeated = false;
    // The player's current vehicle (he need not drive it).
    bool playersVehicle = false;
    bool inWater = false;
    float cruiseSpeed = 0.0f;
    float gasPedal = 0.0f;
    float brakePedal = 0.0f;
    // The handling's top speed and the transmission's speed of its last
    // calculation.
    float topSpeed = 1.0f;
    float currentSpeed = 0.0f;
    CVector position;
    CVector moveSpeed;
    CVector forward{0.0f, 1.0f, 0.0f};
    float turnSpeedZ = 0.0f;
    // Four wheels: the suspension ratios (1 free) and the contact surfaces;
    // the surface of the last wheel contact.
    float wheelRatio[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int wheelSurface[4] = {};
    int lastWheelSurface = 0;
    // The entity the damage record names (null for none).
    CEntity* damageEntity = nullptr;
    // Bikes: the drive speed, the distance of the last step, the wheels on
    // the ground, the pedalling state (0 to 7), the surfaces under the
    // front and rear wheels, and whether the liquid last touched is water
    // or the bike stands in a liquid volume.
    float driveSpeed = 0.0f;
    float distanceMoved = 0.0f;
    int wheelsOnGround = 0;
    int pedalState = 0;
    int frontSurface = 0;
    int rearSurface = 0;
    bool liquidWater = false;
    bool inLiquidVolume = false;
};

// The screen's dizziness and tiredness, which the reverb follows.
struct ScreenStrain {
    bool dizzy = false;
    float dizzyStrength = 0.0f;
    bool tired = false;
    float tiredStrength = 0.0f;
};

// The player's state and the fight around him as the interactive music
// tests them, gathered once a decision.
struct MusicWorld {
    static constexpr int kPedTypes = 13;
    bool player = false;
    bool dayTime = true;
    // In a vehicle whose appearance is a bicycle's.
    bool onBike = false;
    bool crouching = false;
    bool inStealthProp = false;
    // One of the player's nearby peds is a stealth mission's character.
    bool stealthPedNearby = false;
    bool weaponEquipped = false;
    // The player's post-animation collision reference is set.
    bool postAnimCollision = false;
    bool onGirlMission = false;
    // A secondary mission (a ride, a shop's job) runs.
    bool onSecondaryMission = false;
    // 2: tired.
    int physicalState = 0;
    int punishmentPoints = 0;
    // The player's movement of the frame.
    float movement = 0.0f;
    // A minigame runs: its type (2 the carnival's) and number (11 lock
    // picking); whether a completion screen shows and the less-garish mode.
    bool minigameRunning = false;
    int minigameType = 0;
    int minigameNumber = 0;
    bool minigameCompletion = false;
    bool lessGarish = false;
    // A mini cutscene plays with its sound ready (the music may go on).
    bool miniCutsceneSoundReady = false;
    // Peds in combat against the player or a ped of the secondary health
    // bar: per ped type, those closing in, those within 10 m.
    int attackers[kPedTypes] = {};
    int closingIn = 0;
    int close = 0;
};

// A sound emitter point of the current area's emitter list, as the world
// emitters read it.
struct SoundEmitterPoint {
    CVector position;
    // -2 only off mission, -1 always, -1000000 a bad point, else a mission.
    int32_t mission = -1;
    uint32_t emitterId = 0;
    // The stream's hash for a streamed point.
    uint32_t streamHash = 0;
    uint16_t sfxIndex = 0;
    int16_t bank = -1;
    uint8_t startHour = 0;
    uint8_t endHour = 0;
    uint8_t curve = 0;
    uint8_t volume = 0;
    uint8_t weatherMask = 0;
    uint8_t streamA = 0;
    uint8_t streamB = 0;
    uint8_t flags = 0;
};

class ISoundServices {
public:
    virtual ~ISoundServices() = default;
    // A front-end pause: the pause, start or select menu, the title menu or
    // screen, or the minigame information screen.
    virtual bool FrontEndPause() const { return false; }
    // The front end is up before the game: the start, select or title
    // menu, the title screen, the minigame information screen or the
    // two-player status screen.
    virtual bool FrontEndUp() const { return false; }
    // Where the player stands; false without a player.
    virtual bool PlayerPosition(CVector* position) const {
        (void)position;
        return false;
    }
    // A message covers the game beyond the front end's menus: the home
    // menu, the no-controller or error message, or the pad's messages of
    // an obsolete or a late controller.
    virtual bool CoveringMessage() const { return false; }
    // Whether something solid stands between two points (a sound behind it
    // is occluded); nothing does without a world.
    // The vehicles of the pool, highest slot first; how many were written.
    virtual int Vehicles(SoundVehicleNear* out, int max) const {
        (void)out;
        (void)max;
        return 0;
    }
    // The rats' distances from the focus, highest ped slot first.
    virtual int RatDistances(float* out, int max) const {
        (void)out;
        (void)max;
        return 0;
    }
    // Whether a mission (by its action-tree name) runs.
    virtual bool MissionRunning(const char* name) const {
        (void)name;
        return false;
    }
    // Whether the mission of an index runs.
    virtual bool MissionIndexRunning(int index) const {
        (void)index;
        return false;
    }
    // A mission's index by its action-tree name; -1 for none.
    virtual int FindMission(const char* name) const {
        (void)name;
        return -1;
    }
    // The weather now (0 sunny ... 5 hurricane) and whether snow is forced.
    virtual int WeatherType() const { return 0; }
    virtual bool ForcedSnow() const { return false; }
    // Whether a point lies inside the trigger of an index (3D): 1 inside, 0
    // outside, -1 when there is no such trigger.
    virtual int TriggerContains(int trigger, const CVector& point) const {
        (void)trigger;
        (void)point;
        return -1;
    }
    // Whether the player stands inside a trigger (by name, in 2D).
    virtual bool PlayerInTrigger(const char* name) const {
        (void)name;
        return false;
    }
    // The player hides in a stealth prop, out of reach.
    virtual bool PlayerHiding() const { return false; }
    virtual bool PlayerMovingTooFast() const { return false; }
    // The player wears a clothing item or outfit (by its global name).
    virtual bool PlayerWears(const char* name) const {
        (void)name;
        return false;
    }
    // The screen's effects now; none without a game.
    virtual ScreenStrain ScreenEffects() const { return {}; }
    // The visible area a trigger (by index) belongs to; -1 when none.
    virtual int TriggerArea(int trigger) const {
        (void)trigger;
        return -1;
    }
    // The winter holiday's decorations are up (the player record's script
    // value "ChristmasObjsCreated" is 1).
    virtual bool HolidayDecorations() const { return false; }
    // Whether a clone of a ped model (by name hash) is alive: the story
    // character whose presence holds the announcements back.
    virtual bool CloneAlive(unsigned modelHash) const {
        (void)modelHash;
        return false;
    }
    virtual MusicWorld MusicState() const { return {}; }
    virtual bool SightBlocked(const CVector& from, const CVector& to) const {
        (void)from;
        (void)to;
        return false;
    }
    // The vehicle sounds' view of one vehicle entity; false when it is no
    // vehicle (or there is none).
    virtual bool VehicleSound(CEntity* vehicle, SoundVehicle* out) const {
        (void)vehicle;
        (void)out;
        return false;
    }
    // The player's current vehicle as the vehicle sounds see it; false
    // when he has none.
    virtual bool PlayerVehicleSound(SoundVehicle* out) const {
        (void)out;
        return false;
    }
    // A small engine's stop sound has ended: its engine-on flag is cleared.
    virtual void EngineStopped(CEntity* vehicle) const { (void)vehicle; }
    // The chapter's season is winter and the current area is outside.
    virtual bool Snowy() const { return false; }
    // The camera manager's current camera type.
    virtual int CameraType() const { return 0; }
    // The lawn-mowing game runs and cuts: its cutting amount, else 0.
    virtual float MowingCut() const { return 0.0f; }
    // The race's transition screen shows.
    virtual bool RaceTransitionScreen() const { return false; }
    // The world emitters' view of the world. The current area's emitter
    // points (at most max, in list order); -1 when the area has none.
    virtual int EmitterPoints(SoundEmitterPoint* out, int max) const {
        (void)out;
        (void)max;
        return -1;
    }
    // Switches the point of that place in the current area's list off or on.
    virtual void SetEmitterPointOff(int index, bool off) const {
        (void)index;
        (void)off;
    }
    // The game clock lies within the hours (the clock's one order).
    virtual bool TimeInRange(int fromHour, int toHour) const {
        (void)fromHour;
        (void)toHour;
        return true;
    }
    // Any mission runs; the running top mission (-1 none).
    virtual bool OnMission() const { return false; }
    virtual int RunningTopMission() const { return -1; }
    // The rats, highest ped slot first, with their distances from the focus.
    virtual int Rats(CEntity** out, float* distance, int max) const {
        (void)out;
        (void)distance;
        (void)max;
        return 0;
    }
    // A loop's host has lost control (a ped out of control or held by the
    // player): its loop stops.
    virtual bool LoopHostInterrupted(CEntity* host) const {
        (void)host;
        return false;
    }
    // The ped a ped holds now (null none); its has-sound-loop mark.
    virtual CEntity* PedHolds(CEntity* ped) const {
        (void)ped;
        return nullptr;
    }
    virtual void MarkPedSoundLoop(CEntity* ped, bool on) const {
        (void)ped;
        (void)on;
    }
    // Where a prop's loop sounds: above its first sync socket (socket set),
    // else its place along its path; false leaves the prop's position.
    virtual bool PropLoopPosition(CEntity* prop, bool socket, CVector* out) const {
        (void)prop;
        (void)socket;
        (void)out;
        return false;
    }
};

// Null puts the resting answer back.
void SetSoundServices(ISoundServices* services);
ISoundServices& SoundServices();
