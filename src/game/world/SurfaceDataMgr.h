#pragma once
// interim(game/world): surface data.

class SurfaceDataMgr {
public:
    static void surfaceDataMgr();
};
