#pragma once
// The ambient traffic: keeps the streets round the player populated. Once a
// frame it may make one vehicle with its driver on a road crossing a circle
// ahead of the camera, and it looks at one vehicle slot a frame for one far
// from the player, fading it out while it is on screen. How many cars, bikes
// and police cars an area wants comes from "Config/Dat/VehPop.dat" by
// visible area and period of the day, or from the nearest trigger holding
// the player that carries numbers of its own; scripts may override them.
#include <cstdint>

#include "game/vehicles/ObjectNumbersInfo.h"
#include "game/vehicles/VehicleModelsInfo.h"

namespace formats {
struct VehPopTable;
}

class CPathNode;
class CVector;
class CVehicle;

class CAmbientVehicles {
public:
    static constexpr int kNumAreas = 64;
    static constexpr int kNumPeriods = 4;
    static constexpr int kNumLists = 3;
    // No vehicle is made while this many ambient vehicles live.
    static constexpr int kMaxAmbientVehicles = 30;
    // Free vehicle slots kept for scripts and the player.
    static constexpr int kReservedVehicleSlots = 6;
    // Time without another police car or bike cop after one was made.
    static constexpr uint32_t kPoliceSpacingMs = 20000;
    static constexpr float kRemovalRange = 125.0f;
    static constexpr float kStuckRemovalRange = 47.5f;
    static constexpr float kRiderlessBikeRemovalRange = 31.666668f;
    static constexpr float kCreationRadius = 95.0f;
    // The schools' halls: never any traffic.
    static constexpr int kSchoolHallways = 2;
    static constexpr int kTownPersonType = 9;
    static constexpr int kCopType = 7;

    // The wanted numbers of one area, by period.
    struct AreaNumbers {
        CAmbientVehicleInfo periods[kNumPeriods];
    };

    // Level start-up: the table read ("Config/Dat/VehPop.dat"; a missing
    // file is named once and no area wants vehicles), the model lists
    // filled, the cruise speed override cleared.
    static void Initialise();
    // A game restart: the model lists rebuilt, the cruise override cleared.
    static void ReInitialise();
    // The player respawned: 10 frames without generation.
    static void OnRestart();
    // The population's area transition: no police for 20 s.
    static void ResetAmbientTimers();
    static void Update();

    // The areas' numbers from a read table; areas it does not name want
    // nothing.
    static void LoadAreaNumbers(const formats::VehPopTable& table);
    static const AreaNumbers& GetAreaNumbers(int area);

    // Script override of the numbers: total, cars, bikes, police cars.
    static void Override(const int* numbers);
    static void DisableOverride();
    static bool IsOverridden() { return Instance().m_bOverride; }
    static void SetOverrideCruiseSpeed(float speed) { Instance().m_fCruiseSpeedOverride = speed; }
    static float GetOverrideCruiseSpeed() { return Instance().m_fCruiseSpeedOverride; }

    // False in the school's halls; otherwise the numbers in force at the
    // point are taken and true while some are still to be made.
    static bool CanCreateVehicleAtPos(const CVector& at);
    static int GetNumVehiclesToBeCreated();
    static const CAmbientVehicleInfo& GetCurrentInfo() { return Instance().m_CurrentInfo; }
    static void UpdateCurrentVehicleInfo(const CVector& at);

    // Counting: every vehicle given a model and destroyed; the ambient ones
    // (made by the traffic or a car generator) by model list too.
    static void OnVehicleCreation(int model, unsigned char createdBy);
    static void OnVehicleDeletion(int model, unsigned char createdBy);
    static void IncAmbientPopulation(int model);
    static void DecAmbientPopulation(int model);
    static int GetNumVehicles() { return Instance().m_nNumVehicles; }
    static int GetNumAmbientVehicles() { return Instance().m_nNumAmbientVehicles; }
    static int GetNumAmbientBikes();
    static int GetNumOfList(int list);

    // Every vehicle in the pool is considered for removal.
    static void ClearVehicles();
    static void PossiblyRemoveVehicle(CVehicle* vehicle);
    static void RemoveDistantVehicles();
    static void RemoveVehiclesIfThePoolGetsFull();

    // The list type to make next (0 cars, 1 bikes, 2 police cars): the one
    // short of the most, onlyOne only while none of it lives; -1 none.
    static int GetListOfVehicleToCreate(int onlyOne, int excluded);
    // One vehicle with its driver ahead of the camera; false when any
    // condition refused it this frame.
    static bool GenerateOneRandomVehicle();
    // A police car or bike of the model with its cop, on the link between
    // the nodes, the fraction along it; null when it cannot be made.
    static CVehicle* GeneratePoliceVehicle(int model, const CVector& at, CPathNode* from, CPathNode* to,
                                           float fraction);
    // Places a vehicle on its autopilot's link, the fraction along it; at
    // height z, or on the ground below its own height without useZ.
    static void InitializeAmbientCarPosition(CVehicle* vehicle, float fraction, float z, bool useZ);

    // The vehicle's body alpha (0..255; 255 for one without a drawn body);
    // a new vehicle starts at 1 and fades in.
    static int GetVehicleAlpha(CVehicle* vehicle);
    static void SetVehicleAlpha(CVehicle* vehicle, int alpha);

    static uint32_t GetPoliceCarTime() { return Instance().m_nPoliceCarTime; }
    static uint32_t GetBikeCopTime() { return Instance().m_nBikeCopTime; }
    static int GetGenerationDelay() { return Instance().m_nGenerationDelay; }
    static void SetGenerationDelay(int frames) { Instance().m_nGenerationDelay = frames; }

private:
    CAmbientVehicles();
    static CAmbientVehicles& Instance();
    static void DeleteVehicle(CVehicle* vehicle);
    static CVehicle* MakeVehicleWithDriver(int model, int pedType, int driverModel, const CVector& at,
                                           CPathNode* from, CPathNode* to, float fraction, float cruise);

    static inline CAmbientVehicles* m_spInstance = nullptr;

    AreaNumbers m_aAreaInfos[kNumAreas];
    CVehicleModelsInfo m_aModelLists[kNumLists];
    CAmbientVehicleInfo m_CurrentInfo;
    CAmbientVehicleInfo m_OverrideInfo;
    bool m_bOverride = false;
    int32_t m_nNumVehicles = 0;
    int32_t m_nNumAmbientVehicles = 0;
    int32_t m_nGenerationDelay = 2;
    float m_fCruiseSpeedOverride = 0.0f;
    uint32_t m_nPoliceCarTime = 0;
    uint32_t m_nBikeCopTime = 0;
    int32_t m_nRemovalSlot = 0;
};
