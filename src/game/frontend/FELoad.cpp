/*
 * Runs the load screen as two halves that meet in m_nSubState. OnUpdateActive follows the save
 * manager's state, draws the page that belongs to it and records that page; Input then answers the
 * buttons by the recorded page rather than by the manager's state. Confirming a slot starts the
 * manager's work and sets m_bLoadStarted, and the next Ready that is seen with that flag set
 * leaves the front end instead of returning to the list.
 */
#include "game/frontend/FELoad.h"

#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/Font.h"

namespace {

using S = CWiiLoadSave;

// Ready with nothing saved reads as no saved game.
int SeenState(CWiiLoadSave& m) {
    const int state = m.m_eState;
    return state == S::Ready && m.GetNumUsedSlots() == 0 ? int(S::NoSaveData) : state;
}

void Leave() {
    FrontEnd::SetActionPerformed();
    FrontEnd::m_bIsInSubMenu = false;
}

}  // namespace

void FELoad::OnEnter() {
    m_nCursor = 0;
    m_nSubState = kList;
    // "NO" has to be set here too: m_nSeenState is not reset on entry, so NoteState sees no change
    // if the manager is still in the state last drawn.
    m_nChoice = 1;
    m_bListShown = false;
    m_bLoadStarted = false;
    if (CWiiLoadSave::Instance() == nullptr) CWiiLoadSave::Init();
}

void FELoad::OnExit() {
    if (CWiiLoadSave* m = CWiiLoadSave::Instance()) m->SetState(S::Refresh);
}

void FELoad::OnUpdateActive() {
    DrawTitle("FEM_LOAD_HEADER");
    m_bListShown = false;
    m_pShownKey = nullptr;
    m_pHelpKey = nullptr;
    CWiiLoadSave* m = CWiiLoadSave::Instance();
    if (m == nullptr) return;
    const int state = SeenState(*m);
    NoteState(state);
    // Wrap width for the centred text, 120 off each side: a screen 640 wide leaves 400.
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    switch (state) {
        case S::Ready:
            m->SetState(S::ChooseLoadSlot);
            m_nCursor = m->GetLastFileSaved();
            // Input set the flag when it started the load, so this Ready means the manager is done
            // with it. Refresh replaces the ChooseLoadSlot set just above, as no list will follow.
            if (m_bLoadStarted) {
                FrontEnd::ms_bExitFrontEnd = true;
                m->SetState(S::Refresh);
                FrontEnd::m_bIsInSubMenu = false;
                FrontEnd::ExitCurrentScreen();
            }
            break;
        case S::ChooseLoadSlot:
            // A failure page can still be recorded if the manager came back to Ready without a
            // retry; without this reset neither the list nor the question would be drawn.
            if (m_nSubState == kFailed) m_nSubState = kList;
            if (m_nSubState == kList) {
                m_bListShown = true;
                DrawFileTable(*m);
                DrawHelp("FELO_CONTROLS");
            } else if (m_nSubState == kConfirm) {
                m_pShownKey = "FESZ_QL";
                FEDraw::DrawText(int(FEDraw::GetScreenWidth() / 2.0f), int(m_WarningPos.GetYPos()), "FESZ_QL",
                                 m_Unhighlighted);
                DrawYesNo(BelowLastText());
                DrawHelp("MC_YESNO");
            }
            break;
        case S::DeleteDone:
            m_nSubState = kDeleted;
            DrawWarning("RECRE_S");
            DrawHelp("FE_CONTINUE");
            break;
        default:
            // The list page is only the starting value, which DrawOther replaces for states with a
            // page of their own. For the rest, such as Loading, m_bListShown stays false, so A
            // does nothing while B still leaves.
            m_nSubState = kList;
            m->m_bTableStale = true;
            DrawOther(*m, SeenState(*m));
            break;
    }
}

void FELoad::DrawOther(CWiiLoadSave& m, int state) {
    switch (state) {
        case S::SaveUnavailable:
        case S::NotReady:
        case S::Error:
        case S::DataDamaged: {
            m_nSubState = kFailed;
            DrawStatus(m);
            const int mid = int(FEDraw::GetScreenWidth() / 2.0f);
            // Each row is placed from the rectangle of the text drawn before it, so the order
            // matters: status, question 30 below it, answers 10 below that.
            FEDraw::DrawText(mid, BelowLastText(30), "RETRY_Q", m_Unhighlighted);
            DrawYesNo(BelowLastText());
            DrawHelp("MC_YESNO");
            break;
        }
        case S::Loading:
        case S::Deleting:
        case S::Refresh:
        case S::SlotCleared: DrawStatus(m); break;
        case S::NoSaveData: {
            m_nSubState = kNoData;
            DrawMemCardMessage("FELD_ND");
            const int y = BelowLastText();
            // The same sum as the "NO" row in DrawYesNo, so the single answer stands on the second
            // line.
            const int y1 = y + 2 + int(CFont::GetFontHeight());
            FEDraw::DrawText(int(FEDraw::GetScreenWidth() / 2.0f), y1, "OKS", m_Highlighted);
            DrawHelp("MC_YESNO");
            break;
        }
        case S::NandDamaged:
            m_nSubState = kDamaged;
            DrawStatus(m);
            break;
        default: break;
    }
}

void FELoad::Input(const Presses& pressed) {
    CWiiLoadSave* m = CWiiLoadSave::Instance();
    if (m == nullptr) return;
    switch (m_nSubState) {
        case kList: {
            if (pressed.b) {
                Leave();
                return;
            }
            if (m_bListShown && pressed.a) {
                const InfoStruct* e = m->GetTableElement(m_nCursor);
                // An empty slot gives no question: A on it changes nothing.
                if (e != nullptr && e->m_bUsed) {
                    m_nSubState = kConfirm;
                    FrontEnd::SetActionPerformed();
                }
            }
            if (pressed.z || !FrontEnd::IsInputReady()) break;
            if (FrontEnd::ms_bIsUpDown) {
                // The cursor wraps at both ends: with six slots, up from 0 goes to 5 and down from
                // 5 to 0.
                m_nCursor = m_nCursor == 0 ? CWiiLoadSave::kSlots - 1 : m_nCursor - 1;
                FrontEnd::SetActionPerformedRepeatable();
            } else if (FrontEnd::ms_bIsDownDown) {
                m_nCursor = m_nCursor == CWiiLoadSave::kSlots - 1 ? 0 : m_nCursor + 1;
                FrontEnd::SetActionPerformedRepeatable();
            }
            break;
        }
        case kConfirm:
            if (pressed.b) {
                m_nChoice = 1;
                m_nSubState = kList;
                FrontEnd::SetActionPerformed();
                break;
            }
            if (pressed.a) {
                if (m_nChoice == 0) {
                    // Called before the manager starts, so the game above knows of the load first;
                    // with no hook installed the load still runs.
                    if (ms_pfnLoadChosen != nullptr) ms_pfnLoadChosen();
                    m->DoFileAction(m_nCursor);
                    m_bLoadStarted = true;
                }
                FrontEnd::SetActionPerformed();
                // Going from the question to the list does not change the manager's state, so
                // NoteState would not put the answer back on "NO" for the next question.
                m_nChoice = 1;
                m_nSubState = kList;
                break;
            }
            SelectWithUpDown();
            break;
        case kDeleted:
            if (pressed.a) {
                // Ready sends the next update through its first step again, which either reopens
                // the list with the cursor on the last saved file or, with no used slot left,
                // shows the no-data page.
                m->SetState(S::Ready);
                m_nChoice = 1;
                m_nSubState = kList;
                FrontEnd::SetActionPerformed();
            }
            break;
        case kFailed:
            if (pressed.b || (pressed.a && m_nChoice == 1)) {
                Leave();
                break;
            }
            if (pressed.a) {
                FrontEnd::SetActionPerformed();
                m->SetState(S::Refresh);
                // Starting over also clears m_bLoadStarted. Otherwise the Ready that follows the
                // refresh would be taken for a finished load and would leave the front end.
                OnEnter();
                break;
            }
            SelectWithUpDown();
            break;
        case kNoData:
            if (pressed.a || pressed.b) Leave();
            break;
        default: break;
    }
}
