#pragma once
// interim: surface data.

class SurfaceDataMgr {
public:
    static void surfaceDataMgr();
};
