/*
 * Declares five tracks built on one pattern: settings loaded from data come first, then run-time
 * members that start out null, -1, false or zeroed. Begin receives the context, Update gets the
 * time step and End closes the track. The character and vehicle tracks do nothing per update, so
 * their work lies in Begin and End; the button track has an empty End, so its work lies in Begin
 * and Update; the two door tracks declare all three. The two free functions at the bottom turn a
 * context into its offered mission.
 */
#pragma once
// The tracks an offered mission's "Active" node plays to show itself in
// the world and to start: a button trigger (walk into a marked spot and
// press), a door trigger (go through a named door), a character trigger and
// a vehicle trigger (handed to their managers) and a door lock (a named
// door locked or unlocked while the node plays). Each finds its mission
// through the mission context's offered slot; on any other context it has
// none. Stored fields: formats/MissionTreeFields.h.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "formats/MissionTreeFields.h"

class CMissionActiveInst;
class Trigger;

// Each class needs its own copy of these two statics, defined once in a source file. The last line
// has no semicolon because the place of use supplies it.
#define MF_MISSION_TRACK_STATICS_DECL          \
    static ActionTreeName m_MembersClassName; \
    static const StoredLayout s_StoredLayout

// The numbers after the fields are byte offsets in the stored form, where each field takes 4
// bytes, strings included. Members without a number exist at run time only and are not loaded.
class CMissionButtonTriggerTrack : public Track {
    AT_CLASS_ID(CMissionButtonTriggerTrack, Track)
public:
    // This is 1e11 as the nearest float can hold it. Floats of that size lie 8192 apart, so the
    // literal is written as the exact value and comparing a stored copy with == works.
    static constexpr float kUnset = 99999997952.0f;
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CMissionButtonTriggerTrack;
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    // Releases nothing and returns false. State added to this track that outlives an update would
    // need a real End.
    bool End() override { return false; }

    ActionTreeString m_PointList;   // 24
    float m_fRadius = 1.0f;         // 28
    int32_t m_nCoronaType = 1;      // 32
    int32_t m_bShowBlip = 0;        // 36
    // The default differs by class: 0 here and in the character track, -1 in both door tracks and
    // 3 in the vehicle track.
    int32_t m_nRadarIcon = 0;       // 40
    int32_t m_bMarkerFlag = 0;      // 44
    int32_t m_bOnlyWhenIdle = 1;    // 48
    ActionTreeString m_HelpText;    // 52
    float m_f56 = 1.0f;             // 56, not read
    int32_t m_i60 = 95;             // 60, not read
    int32_t m_i64 = 81;             // 64, not read
    ActionContext* m_pContext = nullptr;
    // All three coordinates start at kUnset, because 0, 0, 0 would be a valid place in the world.
    CVector m_vecPosition{kUnset, kUnset, kUnset};
    float m_fHeading = 0.0f;  // degrees
    MF_MISSION_TRACK_STATICS_DECL;
};

// The door is held by name and the point list as a second name, where the button track holds its
// point list as a string.
class CMissionDoorTriggerTrack : public Track {
    AT_CLASS_ID(CMissionDoorTriggerTrack, Track)
public:
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CMissionDoorTriggerTrack;
    void Reset();
    const char* GetFormat() const { return "MissionDoorTriggerTrack"; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    ActionTreeName m_DoorName;       // 24
    int32_t m_nMarkerType = -1;      // 28
    int32_t m_bOnlyWhenIdle = 1;     // 32
    int32_t m_bShowBlip = 0;         // 36
    int32_t m_bBlipFlag = 0;         // 40
    int32_t m_nRadarIcon = -1;       // 44
    ActionTreeString m_HintText;     // 48
    ActionTreeName m_PointListName;  // 52
    ActionContext* m_pContext = nullptr;
    // Starts at -1 because 0 could be a real index.
    int32_t m_nBlip = -1;
    CVector m_vecPosition;
    float m_fHeading = 0.0f;
    MF_MISSION_TRACK_STATICS_DECL;
};

// Has the most settings of the five: 17 stored fields from offset 24 to 88.
class CMissionCharTriggerTrack : public Track {
    AT_CLASS_ID(CMissionCharTriggerTrack, Track)
public:
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CMissionCharTriggerTrack;
    void Reset();
    const char* GetFormat() const { return "MissionCharTriggerTrack"; }
    bool Begin(ActionContext* context) override;
    // Ignores the time step and reports true each time, so the track does not finish by itself.
    bool Update(float) override { return true; }
    bool End() override;

    ActionTreeString m_ModelName;         // 24
    ActionTreeString m_PointList;         // 28
    ActionTreeString m_ConversationFile;  // 32
    ActionTreeString m_StartNode;         // 36
    float m_fRadius = 5.0f;               // 40
    int32_t m_bMissionDisplay = 1;        // 44
    int32_t m_bMovePeds = 1;              // 48
    int32_t m_nAttitude = 0;              // 52
    int32_t m_nAttitudeOperator = 5;      // 56
    int32_t m_nRadarIcon = 0;             // 60
    int32_t m_bBlipFlag = 0;              // 64
    int32_t m_nGiftMenu = 0;              // 68
    ActionTreeString m_AcceptText;        // 72
    ActionTreeString m_RefuseText;        // 76
    int32_t m_nGift = 0;                  // 80
    int32_t m_nWeaponModel = -1;          // 84
    ActionTreeString m_IdleActionPath;    // 88
    ActionContext* m_pContext = nullptr;
    int32_t m_nModel = -1;
    CVector m_vecPosition;
    int32_t m_nAreaCode = -1;
    // The button track's heading is in degrees; convert before passing a value between the two.
    float m_fHeading = 0.0f;  // radians
    bool m_bAdded = false;
    MF_MISSION_TRACK_STATICS_DECL;
};

// Keeps no context pointer, unlike the other four, so code outside Begin cannot reach the context
// through this track.
class CMissionVehicleTriggerTrack : public Track {
    AT_CLASS_ID(CMissionVehicleTriggerTrack, Track)
public:
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CMissionVehicleTriggerTrack;
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;

    ActionTreeString m_PointList;         // 24
    ActionTreeString m_VehicleModelName;  // 28
    int32_t m_nCoronaType = 0;            // 32
    int32_t m_bShowBlip = 1;              // 36
    int32_t m_bBlipFlag = 1;              // 40
    int32_t m_nRadarIcon = 3;             // 44
    int32_t m_bMissionDisplay = 1;        // 48
    ActionTreeString m_HelpText;          // 52
    int32_t m_nAreaCode = -1;
    CVector m_vecPosition;
    bool m_bAdded = false;
    MF_MISSION_TRACK_STATICS_DECL;
};

// Run-time state is a blip index, a trigger pointer and an area code, all starting at their "none"
// values of -1 or null.
class CMissionDoorLockTrack : public Track {
    AT_CLASS_ID(CMissionDoorLockTrack, Track)
public:
    static constexpr uint32_t kStoredSize = kMissionStoredSize_CMissionDoorLockTrack;
    void Reset();
    // This text carries the leading C that the other GetFormat strings here lack, so it has to be
    // matched as written.
    const char* GetFormat() const { return "CMissionDoorLockTrack"; }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    int32_t m_bLocked = 0;        // 24
    int32_t m_bRestoreAtEnd = 0;  // 28
    int32_t m_nMarkerType = -1;   // 32
    int32_t m_bShowBlip = 1;      // 36
    int32_t m_bBlipFlag = 1;      // 40
    int32_t m_nRadarIcon = -1;    // 44
    ActionTreeName m_DoorName;    // 48
    ActionContext* m_pContext = nullptr;
    int32_t m_nBlip = -1;
    Trigger* m_pTrigger = nullptr;
    int32_t m_nAreaCode = -1;
    MF_MISSION_TRACK_STATICS_DECL;

private:
    void LookUpTrigger();
    void SetDoorLocked(bool locked);
};

#undef MF_MISSION_TRACK_STATICS_DECL

// The offered slot a mission track's context points at: null on any
// context but the mission manager's.
CMissionActiveInst* MissionTrackActiveInst(ActionContext* context);
// Its mission, -1 without one.
int MissionTrackMission(ActionContext* context);
