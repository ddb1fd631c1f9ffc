#pragma once
// interim(game/vehicles): ambient traffic.

class CPathNode;
class CVector;
class CVehicle;

class CAmbientVehicles {
public:
    static void Initialise();
    static void ReInitialise();
    static void Update();
    // interim(game/vehicles): no traffic to clear on a restart; the call
    // names itself.
    static void OnRestart();
    // interim(game/vehicles): no ambient traffic to clear yet.
    static void ClearVehicles() {}
    // interim(game/vehicles): the ambient traffic's counts of the vehicles
    // that exist and of the ambient population are plain totals: a vehicle
    // of a model made or deleted by a creator, and one counted into or out
    // of the ambient population.
    static void OnVehicleCreation(int model, unsigned char createdBy);
    static void OnVehicleDeletion(int model, unsigned char createdBy);
    static void IncAmbientPopulation(int model);
    static void DecAmbientPopulation(int model);
    static inline int ms_nInterimVehicles = 0;
    static inline int ms_nInterimAmbientPopulation = 0;
    // A police car or bike of the model, with its driver, generated at the
    // point on the road link between the nodes (the fraction along it) and
    // driving it. interim(game/vehicles): none is made yet: null, said once.
    // The traffic uses these models (0 for none) until DisableOverride.
    static void Override(int model1, int model2, int model3, int model4);
    static void DisableOverride();
    static void SetOverrideCruiseSpeed(float speed) { ms_fOverrideCruiseSpeed = speed; }
    static inline float ms_fOverrideCruiseSpeed = 0.0f;
    // Whether a vehicle may be made at the point.
    // interim(game/vehicles): a point clear of vehicles and objects.
    static bool CanCreateVehicleAtPos(const CVector& at);
    // Places a car that joins the traffic the fraction along its link.
    // interim(game/vehicles): the car keeps its place; the call names itself.
    static void InitializeAmbientCarPosition(CVehicle* vehicle, float fraction, int lane, bool flag);
    // interim(game/vehicles): no ambient bikes are made yet: 0.
    static int GetNumAmbientBikes() { return 0; }
    static CVehicle* GeneratePoliceVehicle(int model, const CVector& at, CPathNode* from, CPathNode* to,
                                           float fraction);
};
