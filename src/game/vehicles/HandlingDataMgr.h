#pragma once
// interim(game/vehicles): handling data is not read yet.

class cHandlingDataMgr {
public:
    static void Initialise();
};
