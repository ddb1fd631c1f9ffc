#pragma once
// interim(game/vehicles): handling data is not read yet.

class cHandlingDataMgr {
public:
    static void Initialise();
    // The handling record id of a name.
    // interim(game/vehicles): no records are read, so no name has one: -1.
    static int GetHandlingId(const char* name);
};
