#pragma once
// Where the player restarts after a knock-out, an arrest or a night's
// sleep, and the script function told when a failed mission ends his run. The game logic (game/flow) keeps the points and installs itself
// here; scripts declare the points through it. Without it installed the
// declarations go nowhere.
#include "base/Vector.h"

namespace NLuaFuncReferences {
class CLuaFuncRef;
}

enum class RestartKind : unsigned char { KnockedOut, Arrested, Asleep };

// One declared point; headings in degrees. The alternative point is used
// instead when its area is not -1.
struct RestartPointPlace {
    RestartPointPlace();
    CVector position;
    float heading = 0.0f;
    int area = 0;
    int startHour = 0;
    int endHour = 24;
    CVector altPosition;
    float altHeading = 0.0f;
    int altArea = -1;
};

class IRestartPoints {
public:
    virtual ~IRestartPoints() = default;
    // Into the first free entry of the kind's list; a full list ignores it.
    // interiorArea -1 for a point outdoors.
    virtual void AddRestartPoint(RestartKind kind, int interiorArea, const RestartPointPlace& point) = 0;
    // Frees the first entry at that position.
    virtual void RemoveRestartPoint(RestartKind kind, const CVector& position) = 0;
    // Replaces the kind's default point, camera unset.
    virtual void SetDefaultRestartPoint(RestartKind kind, const RestartPointPlace& point) = 0;
    // Every entry of the kind at that position (or, for one with an
    // alternative, whose alternative is there) gets the camera position.
    virtual void SetRestartCameraPos(RestartKind kind, const CVector& position, const CVector& camera) = 0;
    virtual void SetDefaultRestartCameraPos(RestartKind kind, const CVector& camera) = 0;
    // The binding the busted callback command sets; the game logic calls it.
    virtual NLuaFuncReferences::CLuaFuncRef& BustedCallback() = 0;
    // A point used before every other one for the next knock-out or arrest
    // restarts, until reset; heading in radians.
    virtual void SetOverrideKOPoint(const CVector& position, float heading, int area) = 0;
    virtual void SetOverrideArrestPoint(const CVector& position, float heading, int area) = 0;
    virtual void ResetRespawnOverrides() = 0;
};

// Null when no game logic is installed.
IRestartPoints* RestartPoints();
void SetRestartPoints(IRestartPoints* points);
