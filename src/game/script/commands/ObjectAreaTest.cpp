/*
 * Resolves a script handle to an entity, tests it against a box built from a centre and half
 * sizes, and places a marker at that centre on request.
 */
#include "game/script/commands/ObjectAreaTest.h"

#include "game/visuals/3dMarkers.h"
#include "game/world/Entity.h"

bool IsObjectInArea(bool threeD, unsigned int handle, EntityTypeEnum type, float x, float y, float z, float halfX,
                    float halfY, float halfZ, int corona, const CVector& rotation, int radarIcon, int markerValue,
                    bool markerFlag, void* markerOwner, bool markerLast) {
    const CEntity* entity = GetEntity(handle, type, false, false);
    bool inside = false;
    if (entity != nullptr) {
        // Half sizes reach both ways: x 10 with halfX 2 tests 8 to 12. The flat form passes no z
        // at all.
        inside = threeD ? entity->IsWithinArea(x - halfX, y - halfY, z - halfZ, x + halfX, y + halfY, z + halfZ)
                        : entity->IsWithinArea(x - halfX, y - halfY, x + halfX, y + halfY);
    }
    if (corona != 0 || radarIcon != -1) {
        // The mission arrow's colour.
        CVector centre(x, y, z);
        C3dMarkers::PlaceMarker(static_cast<signed char>(corona), static_cast<signed char>(radarIcon), markerFlag,
                                centre, 2.0f, rotation, markerValue, 0, 114, 188, markerOwner, markerLast, 5);
    }
    return inside;
}
