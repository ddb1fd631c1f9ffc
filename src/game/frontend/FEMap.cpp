#include "game/frontend/FEMap.h"

#include "base/Hash.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/DefinedState.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FEPages.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/radar/HUDRadar.h"

namespace {

constexpr int kMapA = 9;  // pressed this frame, pad 0
constexpr int kMapB = 7;
constexpr const char* kTabKeys[FEMap::kTabs] = {"FE_MAP", "FE_AVAIL_TASKS", "FE_STATUS"};
// The tab row's default place: above the title, where the full map (which
// covers the middle of the screen) leaves it in sight on every tab.
const CPositionInfo kTabRow{CPositionInfo::TOP, 0.0f, 30.0f};

// The tasks and status screens the map shows as its tabs, when the front
// end has made them.
FrontEndScreen* Borrowed(int tab) {
    const int screen = tab == FEMap::TASKS ? FrontEndScreenEnum::TASKS : FrontEndScreenEnum::STATUS;
    return FrontEnd::m_aFrontEndScreens[screen];
}

}  // namespace

const uint32_t MAP_CONSTS::iMapTitleHash = HashUCstring("FE_MAPT");

FEMap::FEMap() : FrontEndScreen(FrontEndScreenEnum::MAP) {
    PlaceTabs(kTabRow);
    SetTabs();
}

void FEMap::PlaceTabs(const CPositionInfo& at) {
    m_TabList.m_x = at.GetXPos();
    m_TabList.m_y = at.GetYPos();
}

void FEMap::SetTabs() {
    m_TabList.Initialise();
    for (const char* key : kTabKeys) m_TabList.AddItem(key);
}

void FEMap::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    CPositionInfo at = kTabRow;
    if (at.ReadFromArchive(archive, "SelListPosInfo")) PlaceTabs(at);
    SetTabs();
}

bool FEMap::Zoomed() { return HUDRadar::GetMapState() == HUDRadar::BIGMAP; }

void FEMap::OnEnter() {
    HUDRadar::SetMapState(HUDRadar::THUMBNAIL);
    m_TabList.ResetWindow();
    m_TabList.SetSelectedItemIndex(MAP);
    for (int tab : {STATUS, TASKS})
        if (FrontEndScreen* screen = Borrowed(tab)) screen->OnEnter();
}

void FEMap::OnExit() {
    HUDRadar::SetMapState(HUDRadar::MINIMAP);
    for (int tab : {STATUS, TASKS})
        if (FrontEndScreen* screen = Borrowed(tab)) screen->OnExit();
}

void FEMap::OnInput() {
    Input(Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kMapA), 0),
          Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kMapB), 0));
}

void FEMap::Input(bool a, bool b) {
    const bool zoomed = Zoomed();
    const int tab = CurrentTab();
    if (!zoomed && FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady()) {
        m_TabList.PreviousItem();
        if (CurrentTab() != tab) FrontEnd::SetActionPerformedRepeatable();
    } else if (!zoomed && FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady()) {
        m_TabList.NextItem();
        if (CurrentTab() != tab) FrontEnd::SetActionPerformedRepeatable();
    } else if (b) {
        FrontEnd::SetActionPerformed();
        if (zoomed) {
            // B leaves the zoom, not the screen.
            HUDRadar::SetMapState(HUDRadar::THUMBNAIL);
            DefinedState();
        } else {
            FrontEnd::m_bIsInSubMenu = false;
        }
    } else if (a) {
        if (tab == MAP && !zoomed) {
            FrontEnd::SetActionPerformed();
            HUDRadar::SetMapState(HUDRadar::BIGMAP);
            DefinedState();
        }
    } else if (FrontEnd::ms_bIsUpDown || FrontEnd::ms_bIsDownDown) {
        if (tab == TASKS || tab == STATUS) {
            if (FrontEndScreen* screen = Borrowed(tab)) screen->OnInput();
        }
    }
}

void FEMap::OnUpdateActive() {
    FEDraw::SetFrontEndRenderStates();
    const int tab = CurrentTab();
    if (tab == MAP) {
        FrontEnd::DrawFrontEndTitle(MAP_CONSTS::iMapTitleHash);
        // The tasks and status tabs draw their own separators: the map's
        // would cross the tasks page's completion line.
        FEPages::DrawContentSeparators();
    }
    m_TabList.Draw();
    if (tab == MAP) {
        if (!Zoomed()) FEDraw::DrawHelpTextWithBorder("FE_SELECT_Z");
        HUDRadar::Get().Draw();
    } else if (FrontEndScreen* screen = Borrowed(tab)) {
        screen->OnUpdateActive();
    }
}
