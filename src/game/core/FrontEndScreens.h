#pragma once
// The front end's screens the folders below it open: the save screen (the
// save location it offers becomes the one of a name hash) and the message
// screen with the text of a key, over the picture (the collision store's
// blocking load). game/flow installs the front end's answer once at
// start-up; until then no screen opens.
#include <cstdint>

#include "base/Vector.h"

class IFrontEndScreens {
public:
    virtual ~IFrontEndScreens() = default;
    virtual void SetLastSaveLocation(uint32_t nameHash) { (void)nameHash; }
    // A script's save point: where a game saved there puts the player and
    // the camera (heading in radians).
    virtual void RegisterSaveLocation(uint32_t nameHash, const CVector& position, float heading, int area,
                                      const CVector& camera) {
        (void)nameHash, (void)position, (void)heading, (void)area, (void)camera;
    }
    virtual void EnterSaveScreen() {}
    virtual void ShowMessageScreen(const char* key) { (void)key; }
};

// Null puts the resting answer back.
void SetFrontEndScreens(IFrontEndScreens* screens);
IFrontEndScreens& FrontEndScreens();
