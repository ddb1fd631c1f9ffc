#pragma once
// The select menu's map: three tabs, the town's full map, the tasks and the
// status. The map tab shows the radar's full map, which A zooms into and B
// leaves again; the other two tabs are the tasks and status screens
// themselves, entered and left with this one and drawn and fed as its tabs.
// The tab row stands where the layout's "SelListPosInfo" puts it, else
// above the title, clear of the map.
#include <cstdint>

#include "game/frontend/FEList.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

namespace MAP_CONSTS {
// The map tab's title.
extern const uint32_t iMapTitleHash;
}  // namespace MAP_CONSTS

class FEMap : public FrontEndScreen {
public:
    enum Tab : int { MAP = 0, TASKS, STATUS, kTabs };

    FEMap();
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with A and B as pressed.
    void Input(bool a, bool b);

    int CurrentTab() const { return m_TabList.GetSelectedItemIndex(); }
    // Where the tab row is drawn (its middle, and its top).
    float TabRowX() const { return m_TabList.m_x; }
    float TabRowY() const { return m_TabList.m_y; }
    static bool Zoomed();

private:
    void SetTabs();
    void PlaceTabs(const CPositionInfo& at);
    FESelectionListWindowT<kTabs> m_TabList;
};
