#pragma once
// What the pause menu's list screens share: B back to the pause list, left
// and right through their row of page titles, up and down scrolling their
// rows, and the two separators around the content.
#include "game/frontend/FEList.h"

namespace FEPages {
// B pressed: back to the pause list; true when it was (the frame's input
// is then done).
bool BackToList(bool b);
// Right or left held and ready: the next or previous page, wrapping; true
// (with a repeatable action) when the page changed.
bool TurnPage(FESelectionListWindow& pages);
// Up or down held (no delay: the rows glide): an action while they move.
void ScrollRows(FEScrollingSelectionListWindow& rows);
void DrawContentSeparators();
}  // namespace FEPages
