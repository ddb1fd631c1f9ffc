// The stages' answer to what the spray tags ask of the missions, the
// triggers and the camera.
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/TagServices.h"
#include "game/flow/GameServices.h"
#include "game/missions/MissionMgr.h"

namespace {

// Forwards to the mission, trigger and camera globals and keeps no state.
class GameTagServicesImpl final : public ITagServices {
public:
    int FindMission(const char* name) const override { return g_MissionMgr.FindMission(name); }
    // The validity test comes first, so a bad mission number gives false and never reaches the
    // mission instance. MissionPassed guards its state lookup the same way.
    bool MissionRunningInPrimary(int mission) const override {
        return g_MissionMgr.IsValidMission(mission) && g_MissionMgr.PrimInst().IsMissionRunning(mission);
    }
    bool MissionPassed(int mission) const override {
        return g_MissionMgr.IsValidMission(mission) && g_MissionMgr.State(mission).Passed();
    }
    // An unknown zone name contains nothing. Height is dropped: a point at (10, 20, 500) is tested
    // as (10, 20).
    bool ZoneContains(const char* name, const CVector& point) const override {
        const Trigger* zone = g_TriggerManager.GetTrigger(name);
        return zone != nullptr && zone->IsPointWithin2D(CVector2D(point.x, point.y));
    }
    // Null gives -1 here and in TriggerIndex.
    int TriggerKind(const Trigger* trigger) const override { return trigger != nullptr ? trigger->m_nKind : -1; }
    int TriggerIndex(const Trigger* trigger) const override {
        return trigger != nullptr ? g_TriggerManager.GetTriggerIndex(trigger) : -1;
    }
    bool WideScreen() const override { return g_CameraManager.m_bBorderMode; }
};

}  // namespace

// The object is built on the first call and lives until the program ends.
ITagServices& GameTagServices() {
    static GameTagServicesImpl answer;
    return answer;
}
