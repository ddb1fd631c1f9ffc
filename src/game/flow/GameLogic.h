#pragma once
// What happens when the player is knocked out, arrested or passes out, and
// where he wakes up. Scripts register restart points of three kinds, each
// usable in a window of game hours, indoors (one area) or outdoors (sharing
// a town zone with the player); when the player record says he must be
// revived, Update calls the script's busted callback, clears the
// surroundings and ResurrectPlayer puts him at the best matching point. A
// death during a mission fails the running mission instead.
#include "base/Vector.h"
#include "game/core/RestartPoints.h"
#include "game/script/LuaFuncRef.h"

// One restart point. A free slot has the position UNINITIALISED_POSITION.
struct StartPoint {
    StartPoint();
    StartPoint(const StartPoint&) = default;
    StartPoint& operator=(const StartPoint&) = default;
    bool IsUsed() const;

    CVector m_vecPosition;
    float m_fHeading = 0.0f;  // degrees
    int m_nArea = -1;
    // The game hours in which the point may be chosen: start <= h < end,
    // across midnight when end is not after start.
    int m_nStartHour = 0;
    int m_nEndHour = 24;
    // When the alternative area is not -1 the player is put there instead.
    CVector m_vecAltPosition;
    float m_fAltHeading = 0.0f;  // degrees
    int m_nAltArea = -1;
    // -1 outdoors; otherwise the area the player must be in.
    int m_nInteriorArea = -1;
    // Where the camera goes on restart; UNINITIALISED_POSITION for none.
    CVector m_vecCameraPosition;
};

class GameLogic : public IRestartPoints {
public:
    static constexpr int kNumStartPoints = 60;

    // The player record's restart reasons.
    enum State {
        STATE_PLAYING = 0,
        STATE_KNOCKED_OUT = 1,
        STATE_ARRESTED = 2,
        STATE_MISSION_FAILED = 3,
        STATE_MISSION_BUSTED = 4,
        STATE_MISSION_KNOCKED_OUT = 5,
        STATE_MISSION_ASLEEP = 6,
        STATE_ASLEEP = 7,
    };

    // Built on first use.
    static GameLogic* getInstance();

    GameLogic();
    // Frees every slot and default, releases the callback and clears the
    // flags; the overrides stay.
    void Init();
    void Update();
    void Render() {}

    void KillPlayer(bool arrested, bool knockedOut, bool asleep);
    void MissionFail(bool busted, bool knockedOut, bool asleep);
    // Places and resets the player. cameraPosition receives where the
    // camera is to go.
    void ResurrectPlayer(bool stayInPlace, CVector& cameraPosition);
    void SelectRestartPosition(bool stayInPlace, CVector* position, float* heading, int* area,
                               CVector* cameraPosition);
    // The first point of the table that fits the hour and the player's
    // area or zone; false when none does.
    bool MatchRestartPosition(StartPoint* table, int& index);

    void AddKOStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                         const CVector& altPosition, float altHeading, int altArea);
    void AddArrestedStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                               const CVector& altPosition, float altHeading, int altArea);
    void AddInteriorKOStartPoint(int interiorArea, const CVector& position, float heading, int area, int startHour,
                                 int endHour, const CVector& altPosition, float altHeading, int altArea);
    void AddInteriorArrestStartPoint(int interiorArea, const CVector& position, float heading, int area,
                                     int startHour, int endHour, const CVector& altPosition, float altHeading,
                                     int altArea);
    void AddInteriorAsleepStartPoint(int interiorArea, const CVector& position, float heading, int area,
                                     int startHour, int endHour, const CVector& altPosition, float altHeading,
                                     int altArea);
    void RemoveKOStartPoint(const CVector& position);
    void RemoveArrestedStartPoint(const CVector& position);
    void SetDefaultKOStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                                const CVector& altPosition, float altHeading, int altArea);
    void SetDefaultArrestedStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                                      const CVector& altPosition, float altHeading, int altArea);
    void SetDefaultAsleepStartPoint(const CVector& position, float heading, int area, int startHour, int endHour,
                                    const CVector& altPosition, float altHeading, int altArea);
    void SetDefaultKOCameraPos(const CVector& camera) { m_DefaultKOPoint.m_vecCameraPosition = camera; }
    void SetDefaultArrestedCameraPos(const CVector& camera) { m_DefaultArrestPoint.m_vecCameraPosition = camera; }
    void SetDefaultAsleepCameraPos(const CVector& camera) { m_DefaultSleepPoint.m_vecCameraPosition = camera; }
    void SetKOCameraPos(const CVector& position, const CVector& camera) { SetCameraPos(m_KOPoints, position, camera); }
    void SetArrestedCameraPos(const CVector& position, const CVector& camera) {
        SetCameraPos(m_ArrestPoints, position, camera);
    }
    void SetAsleepCameraPos(const CVector& position, const CVector& camera) {
        SetCameraPos(m_SleepPoints, position, camera);
    }

    // The scripts' declarations, by kind.
    void AddRestartPoint(RestartKind kind, int interiorArea, const RestartPointPlace& point) override;
    void RemoveRestartPoint(RestartKind kind, const CVector& position) override;
    void SetDefaultRestartPoint(RestartKind kind, const RestartPointPlace& point) override;
    void SetRestartCameraPos(RestartKind kind, const CVector& position, const CVector& camera) override;
    void SetDefaultRestartCameraPos(RestartKind kind, const CVector& camera) override;

    // heading in radians.
    void SetOverrideKOPoint(const CVector& position, float heading, int area) override;
    void SetOverrideArrestPoint(const CVector& position, float heading, int area) override;
    void ResetRespawnOverrides() override;

    // The busted callback that the script command binds.
    NLuaFuncReferences::CLuaFuncRef& BustedCallback() override { return m_BustedCallback; }

    StartPoint m_KOPoints[kNumStartPoints];
    StartPoint m_ArrestPoints[kNumStartPoints];
    StartPoint m_SleepPoints[kNumStartPoints];
    StartPoint m_DefaultKOPoint;
    StartPoint m_DefaultArrestPoint;
    StartPoint m_DefaultSleepPoint;

    bool m_bArrestOverride = false;
    CVector m_vecArrestOverridePosition;
    float m_fArrestOverrideHeading = 0.0f;  // radians
    int m_nArrestOverrideArea = 0;
    bool m_bKOOverride = false;
    CVector m_vecKOOverridePosition;
    float m_fKOOverrideHeading = 0.0f;  // radians
    int m_nKOOverrideArea = 0;

    NLuaFuncReferences::CLuaFuncRef m_BustedCallback;

    // The sleep restart found no point: the player stays where he is.
    bool m_bStayInPlace = false;
    // The death or arrest fade runs.
    bool m_bWaitingForFade = false;
    // The clock was already moved to 08:00 for the present state.
    bool m_bEarlyMorning = false;
    // A script has handled the area transition after an arrest.
    bool m_bBustedAreaTransitionHandled = false;

private:
    // What Init does, without naming itself (the constructor's share).
    void Clear();
    static void AddPoint(StartPoint* table, int interiorArea, const CVector& position, float heading, int area,
                         int startHour, int endHour, const CVector& altPosition, float altHeading, int altArea);
    static void RemovePoint(StartPoint* table, const CVector& position);
    static void SetDefault(StartPoint& point, const CVector& position, float heading, int area, int startHour,
                           int endHour, const CVector& altPosition, float altHeading, int altArea);
    static void SetCameraPos(StartPoint* table, const CVector& position, const CVector& camera);
    // Calls the busted callback with one flag; a callback whose script has
    // ended is released instead.
    void CallBustedCallback(bool arrested);
    StartPoint* TableOf(RestartKind kind);
    StartPoint& DefaultOf(RestartKind kind);
};
