#pragma once
// A street frame as the game draws it with its tag pass: the world's lists
// and scene, then the tagging's quads (tags, glows, TV frames) over it,
// before the picture is taken.
#include "engine/render/DefinedState.h"
#include "game/flow/RenderGame.h"
#include "game/weapons/Tagging.h"
#include "game/streamdisc/StreetView.h"

class TagPassView : public StreetView {
protected:
    void DrawFrameWithTags(const char* dumpName) {
        CVisibilityPlugins::SetQvlCamera(m_camera);
        for (int pass = 0; pass < 3; ++pass) {
            CRenderer::ConstructRenderList();
            CStreaming::LoadAllRequestedModels(false);
        }
        m_camera->BeginUpdate(true);
        GXSetCopyClear(kStreetClear, 0xFFFFFF);
        platform::Framebuffer picture;
        GXCopyDisp(picture, GX_TRUE);
        CRenderer::PreRender(false);
        DefinedState();
        RenderScene();
        Tagging::Render(false);
        rendertest::DumpEfbPicture(dumpName);
    }
};
