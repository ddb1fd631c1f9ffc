#pragma once
// Punishment: turns misbehaviour into points on the offending ped (the
// trouble meter). Stimuli are matched against the "Punishment" tuning
// records; once a frame the standing offences (trespassing, late for or
// skipping class, curfew, misconduct) are checked over the ped pool, and
// the authorities respond to every ped's points (PunishResponse.cpp).
#include <cstdint>

#include "game/world/References.h"

class CPed;
class CVector;
class CStimulus;
class CVehicle;
class PunishmentButes;
class Trigger;

class Punish {
public:
    static constexpr int kNumAreas = 64;
    // The authority type of an area without authorities.
    static constexpr int kNoAuthority = 15;
    static constexpr int kNoPunishmentType = 46;
    // Victim classes of the records.
    enum VictimClass : int {
        kVictimAnybody = 0,
        kVictimSchoolBoy = 1,
        kVictimSchoolGirl = 2,
        kVictimTownsperson = 3,
        kVictimAuthority = 4,
        kVictimElderly = 5,
        kVictimSmallKid = 6,
    };
    // What the response to a ped's points wants.
    struct Response {
        bool mostWanted = false;
        int patrolPeds = 0;
        int policeVehicles = 0;
    };

    // Game start: the instance, then ReInitialise.
    static void Initialise();
    // Every restart: switches off, cursor, triggers and most wanted
    // cleared, thresholds and authority types back to their defaults.
    static void ReInitialise();
    // Makes the instance once and finds the five named records.
    static void CreateInstance();
    static void Shutdown();
    static Punish* Get() { return m_spInstance; }
    // Once a frame after the peds.
    static void Update();

    static void OnStimulusCreation(CStimulus* stimulus);
    static void OnStimulusSeen(CStimulus* stimulus);
    // What an authority's sighting of a stimulus asks: a record for it, the
    // subject still below the record's limit and the offence not yet dealt
    // with; then OnStimulusSeen.
    static void OnStimulusRegistered(CStimulus* stimulus);

    static PunishmentButes* GetButesForStimulus(CStimulus* stimulus);
    static bool ButeMatchesPedType(const PunishmentButes* butes, CPed* victim);
    static void ProcessPunishmentPoints(CPed* ped, int& points, const PunishmentButes* butes, bool showMessage,
                                        bool weaponViolence);
    static void ProcessPointLimiter(CPed* ped, int& points, const int& limit);
    static bool CheckForTrespassing(CPed* ped);
    static float CurrentSkippedClassPunishmentLevel(int& minutesIntoClass);
    static float CurrentCurfewPunishmentLevel();

    // -1 is ignored.
    static void SetLastPunishmentType(int type);
    static int GetLastPunishmentType();
    static int GetClassSkipCount();
    static void SetClassSkipCount(int count);

    // Script settings; areas outside 0-63 are ignored.
    static void SetPedType(int area, int pedType);
    static int GetPedType(int area);
    static void InitPedTypes();
    static void InitAlertLevels();
    // Entries 1 and 2 become the second and third thresholds.
    static void Override(const int* thresholds);
    static void SetPunishmentScale(float scale);
    static void SetHighRisk(bool on);
    static int GetThreshold(int i);

    // The response (PunishResponse.cpp). What it asks of the population
    // and of streaming goes through these; tests answer through doubles,
    // null takes the game's own.
    struct ResponseLinks {
        // A spawn position around the player between the population's
        // spawn distances; false when there is none.
        bool (*spawnPosition)(CVector* out) = nullptr;
        CPed* (*requestPatrolPed)(int type, const CVector& position) = nullptr;
        // The model's vehicle files are loaded (else they are requested).
        bool (*policeVehicleReady)(int model) = nullptr;
        bool (*spawnPoliceVehicle)(int model) = nullptr;
    };
    static void SetResponseLinks(const ResponseLinks& links);
    static Response ResponseForPoints(int points);
    static void RespondToPed(CPed* ped);
    static void SetMostWanted(CPed* ped);
    static CPed* GetMostWanted();
    static bool SpawnAmbientPoliceVehicle(int model);
    static void SetVehiclePursuit(CVehicle* vehicle);

    // The scripts' switches: the whole system off, and authorities that
    // respond to the player only.
    static inline bool ms_bDisabled = false;
    static inline bool ms_bRespondToPlayerOnly = false;
    // A minigame holds the system while it exists.
    static inline bool ms_bMinigameSuspended = false;

    bool m_bHighRisk = false;
    int m_nPedCursor = 0;
    int m_nClassSkipCount = 0;
    CPedPtr m_pMostWanted;
    Trigger* m_pSchoolArea = nullptr;
    Trigger* m_pBoysDorm = nullptr;
    Trigger* m_pGirlsDorm = nullptr;
    Trigger* m_pAsylum = nullptr;
    int m_nPunishmentCount = 0;
    int m_nLastPunishmentType = kNoPunishmentType;
    int m_aThresholds[3] = {100, 200, 300};
    int m_aAuthorityTypes[kNumAreas] = {};
    float m_fPunishmentScale = 1.0f;
    float m_fPulseAngle = 0.0f;  // degrees
    PunishmentButes* m_pTrespassing = nullptr;
    PunishmentButes* m_pLateForClass = nullptr;
    PunishmentButes* m_pSkippingClass = nullptr;
    PunishmentButes* m_pCurfew = nullptr;
    PunishmentButes* m_pMisconduct = nullptr;

private:
    static void ProcessStimulus(CStimulus* stimulus);
    // The ped's model is a girl's or a woman's.
    static bool IsFemale(const CPed* ped);
    void FindNamedRecords();
    void ShareThresholds();
    // The standing offences of one ped (PunishOffences.cpp).
    bool ChargeStandingOffences(CPed* ped, bool late, float skipLevel, float pulse);
    // The three triggers of the response, looked up once; false when one
    // is missing.
    bool FindResponseTriggers();
    static inline Punish* m_spInstance = nullptr;
};
