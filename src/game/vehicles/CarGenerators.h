#pragma once
// Car generators: fixed spots, placed by scripts, where a parked car or bike
// is made again and again. Each keeps at most one vehicle; it makes one when
// the spot is near the player and in view (the vehicle fades in) or while
// the screen fades, and waits a random delay after the vehicle is gone. A
// vehicle the player drives away delays the next by a minute.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/RefPtr.h"

class CVehicle;

class CCarGenerator {
public:
    // The arguments kept; no vehicle yet and none to make.
    void Setup(float x, float y, float z, float heading, int model, int16_t colour1, int16_t colour2,
               uint8_t lockChance, uint16_t minDelay, uint16_t maxDelay, bool upright);
    // Unlimited vehicles from the next delay on.
    void SwitchOn();
    uint32_t CalcNextGen() const;
    void Update();
    // As Update, told whether the vehicle pool has a free slot.
    void Update(bool poolHasRoom);
    static bool PoolHasRoom();
    // Near the player and in view (or a fade running).
    static bool IsSpawnPosValid(const CVector& position);
    bool CheckForBlockage(int model) const;
    void DoInternalProcessing();

    int32_t m_nModelIndex = -1;
    CVector m_vecPos;
    float m_fHeading = 0.0f;  // degrees
    int16_t m_nColour1 = -1;
    int16_t m_nColour2 = -1;
    uint8_t m_nLockChance = 0;
    uint16_t m_nMinDelay = 0;
    uint16_t m_nMaxDelay = 0;
    uint32_t m_nNextGenTime = 0;
    int32_t m_nVehicleHandle = -1;
    uint16_t m_nRemaining = 0;
    bool m_bUpright = false;
    CEntityPtr m_pLastVehicle;
};

class CTheCarGenerators {
public:
    static constexpr int kMaxGenerators = 50;
    static constexpr uint16_t kUnlimited = 0xFFFF;
    static constexpr uint32_t kBlockedDelayMs = 4000;
    static constexpr uint32_t kEqualDelaysMs = 4000;
    static constexpr uint32_t kDrivenAwayDelayMs = 60000;
    static constexpr int kCloseFrames = 20;

    // Level start-up and game restart: no generators.
    static void Init();
    // A quarter of the generators a frame (none while a cut-scene is
    // processed).
    static void Update();
    // A generator of the model at the place, switched on; its number. -1
    // when all 50 are taken or the model is not a vehicle (a negative one
    // included). Every call lets generators make bikes again.
    static int CreateCarGenerator(float x, float y, float z, float heading, int model, int16_t colour1,
                                  int16_t colour2, bool flagA, bool flagB, bool locked, uint16_t minDelay,
                                  uint16_t maxDelay, bool upright);
    static void BikeGenEnable(bool on);
    static bool AreBikeGeneratorsOn() { return m_bBikeGenEnabled; }
    static CCarGenerator* Get(int index) {
        return index >= 0 && index < m_iNumOfCarGenerators ? &CarGeneratorArray[index] : nullptr;
    }

    static inline CCarGenerator CarGeneratorArray[kMaxGenerators];
    static inline int32_t m_iNumOfCarGenerators = 0;
    static inline int32_t m_iCurrentActiveCount = 0;
    static inline uint8_t m_iProcessCounter = 0;
    static inline uint8_t m_GenerateEvenIfCloseCounter = 0;
    static inline int32_t m_iDefaultModel = -1;
    static inline bool m_bBikeGenEnabled = true;
};
