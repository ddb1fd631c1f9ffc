#include "engine/render/homemenu/HomeButtonMenu.h"

#include "engine/render/RenderHooks.h"
#include "host/Settings.h"

CHomeButtonMenu* CHomeButtonMenu::getInstance() {
    static CHomeButtonMenu menu;
    return &menu;
}

bool CHomeButtonMenu::IsWideScreen() const { return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9; }

void CHomeButtonMenu::CheckDisc() {
    if (GetRenderHooks().handleDiscErrors) GetRenderHooks().handleDiscErrors();
}
