#pragma once
// The pause lists' items: each opens one screen and shows its title.
#include "game/frontend/FEList.h"

namespace FRONTEND {

class CStartMenuItem : public FEScrollingSelectionListWindow::CItem {
public:
    explicit CStartMenuItem(int screen = -1) : CItem(true), m_eScreen(screen) {}
    void GetDimensions(CRect& rect, float x, float width) const override;
    void Draw(float x, float y, float width, float height, bool selected) const override;
    int m_eScreen;
};

}  // namespace FRONTEND
