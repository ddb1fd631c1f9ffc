/*
 * Helpers with no state of their own for the list screens: each reads the front end's
 * held-direction flags or the B press passed in, works on the window it is given, and reports an
 * action to the front end when something changed.
 */
#include "game/frontend/FEPages.h"

#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"

bool FEPages::BackToList(bool b) {
    if (!b) return false;
    FrontEnd::SetActionPerformed();
    FrontEnd::m_bIsInSubMenu = false;
    return true;
}

bool FEPages::TurnPage(FESelectionListWindow& pages) {
    // Kept from before the move: a wrap on a one-page list lands on the same index, which counts
    // as no turn and performs no action.
    const int page = pages.GetSelectedItemIndex();
    if (FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady()) {
        pages.NextItem();
    } else if (FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady()) {
        pages.PreviousItem();
    }
    if (pages.GetSelectedItemIndex() == page) return false;
    FrontEnd::SetActionPerformedRepeatable();
    return true;
}

void FEPages::ScrollRows(FEScrollingSelectionListWindow& rows) {
    if (FrontEnd::ms_bIsUpDown) {
        if (rows.ScrollWindowUp()) FrontEnd::SetActionPerformed();
    } else if (FrontEnd::ms_bIsDownDown) {
        if (rows.ScrollWindowDown()) FrontEnd::SetActionPerformed();
    }
}

void FEPages::DrawContentSeparators() {
    using namespace FRONTEND_GENERIC_CONSTS;
    const float mid = FEDraw::GetScreenWidth() / 2.0f;
    FEDraw::DrawHorizontalSeparator(mid, kfLineWidth, kfTopContentYPos, kDefaultHorizontalColour,
                                    kfDefaultHorizontalLineWidth);
    FEDraw::DrawHorizontalSeparator(mid, kfLineWidth, kfBottomContentYPos, kDefaultHorizontalColour,
                                    kfDefaultHorizontalLineWidth);
}
