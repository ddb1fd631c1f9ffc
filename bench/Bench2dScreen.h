#pragma once
// What the GPU benchmarks share: the device opened once
// (progressive, no retrace waits) and 2D units 0-1 over the whole viewport.
#include "base/Matrix.h"
#include "base/MemoryMgr.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "host/Settings.h"
#include "host/gx/GX.h"

// The memory manager, a progressive console and the device opened.
inline void BenchOpenDevice() {
    InitMemoryMgr();
    platform::ConsoleSettings settings;
    settings.progressive = true;
    platform::SetConsoleSettings(settings);
    cGu::InitRenderMode();
    QvlEngineOpen(false, true);
}

inline void BenchOpen2dScreen(bool& open) {
    if (!open) {
        BenchOpenDevice();
        NrRenderer::Init();
        open = true;
    }
    cGu::SetDefaultRenderState();
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_NONE));
    const float wx = 0.7f, wy = 0.7f / 1.7777778f;
    CCamera::Set2dHelpers(wx, wy);
    Matrix44 p;
    p.m[0][0] = 1.0f / wx;
    p.m[1][1] = 1.0f / wy;
    p.m[2][2] = -1.0f;
    p.m[3][2] = 0.0f;
    p.m[3][3] = 1.0f;
    QvlSetProjectionMatrix(p, QVLPROJ_ORTHOGRAPHIC);
}
