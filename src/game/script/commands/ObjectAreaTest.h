#pragma once
// The one area test behind every IsInArea command of objects, vehicles,
// peds and the player: whether an entity stands in a box, with the marker
// that shows the box for this frame.
#include "base/Vector.h"
#include "game/script/ScriptEntities.h"

// The entity (a ped in a vehicle by its vehicle) inside the box of half
// sizes round (x, y, z), bounds included; threeD false tests x and y only.
// A corona other than 0 or a radar icon other than -1 places a marker there
// whether or not the entity is inside. False when the handle names nothing.
bool IsObjectInArea(bool threeD, unsigned int handle, EntityTypeEnum type, float x, float y, float z, float halfX,
                    float halfY, float halfZ, int corona, const CVector& rotation, int radarIcon, int markerValue,
                    bool markerFlag, void* markerOwner, bool markerLast);
