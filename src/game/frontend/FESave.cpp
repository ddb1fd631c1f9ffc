/*
 * Runs the save screen from two states: the save manager's, read on each update, and the screen's
 * own sub-state, which says what the buttons mean. The update draws for the manager's state and
 * sets the sub-state to match; input then either moves to another question or hands the manager a
 * request, whose outcome later updates pick up. A confirmed save or delete raises the global
 * writing flag, and leaving the screen lowers it. Code that changes one of the two states must
 * keep the other in step, or the buttons answer a question that is not on screen.
 */
#include "game/frontend/FESave.h"

#include "game/core/GameState.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"

namespace {

using S = CWiiLoadSave;
constexpr int kAutoSaveFrames = 30;

}  // namespace

void FESave::OnEnter() {
    m_nCursor = 0;
    m_nSubState = kList;
    // Choice 1 is No in the yes/no questions, so a hasty A does not confirm anything.
    m_nChoice = 1;
    m_bFirstFrame = true;
    // Taken once on entry, so the figure shown after saving is the one from when the screen
    // opened; without a hook it is 0.
    m_fCompletion = FrontEnd::ms_Hooks.completionPct != nullptr ? FrontEnd::ms_Hooks.completionPct() : 0.0f;
}

void FESave::OnExit() {
    if (CWiiLoadSave* m = CWiiLoadSave::Instance()) m->SetState(S::Refresh);
    // Nothing is written once the screen is gone.
    g_bIsSaveSystemWriting = false;
}

void FESave::LeaveMenu() {
    FrontEnd::SetActionPerformed();
    FrontEnd::ExitSaveScreen();
}

void FESave::OnUpdateActive() {
    DrawTitle("FEM_SAVE_HEADER");
    // Lowered by the first draw, so that Input can tell a B that arrives before anything was
    // drawn.
    m_bFirstFrame = false;
    m_pShownKey = nullptr;
    m_pHelpKey = nullptr;
    CWiiLoadSave& m = SaveManager();
    // A copy: DrawReady may change the manager's state, and the switch below still goes by the
    // state this update began with.
    const int state = m.m_eState;
    NoteState(state);
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 240.0f);
    switch (state) {
        case S::NotReady:
            DrawStatus(m);
            // Set before DrawOptions, which picks its question by the sub-state.
            m_nSubState = kConfirmFormat;
            DrawOptions(BelowLastText());
            DrawHelp("MC_YESNO");
            break;
        case S::Ready:
        case S::NoSaveData: DrawReady(m, state); break;
        case S::ChooseSaveSlot:
            // The manager has got past an earlier failure, so the retry question gives way to the
            // slot list.
            if (m_nSubState == kFailed) m_nSubState = kList;
            if (m_nSubState == kList) {
                DrawFileTable(m);
                DrawHelp("FESA_CONTROLS");
            } else if (m_nSubState == kConfirmFree || m_nSubState == kConfirmOverwrite ||
                       m_nSubState == kConfirmFormat || m_nSubState == kConfirmDelete) {
                // No status text stands above these questions, so they start at the warning's own
                // position instead of below the last text.
                DrawOptions(int(m_WarningPos.GetYPos()));
                DrawHelp("MC_YESNO");
            }
            break;
        // While the manager is at work its status is drawn and the sub-state is left alone.
        case S::Saving:
        case S::FormatRequested:
        case S::Deleting:
        case S::SaveWritten:
        case S::SlotCleared:
        case S::DeleteAllRequested: DrawStatus(m); break;
        case S::Refresh: break;
        case S::SaveDone:
            m_nSubState = kFinished;
            DrawFinished(m);
            DrawHelp("FE_CONTINUE");
            break;
        case S::FormatDone:
        case S::DeleteAllDone:
            // The countdown starts on the first update in this state. Without the test it would be
            // set back to 30 on each update and InputFinished would not reach its end.
            if (m_nSubState != kFinished) m_nCountdown = kAutoSaveFrames;
            m_nSubState = kFinished;
            DrawWarning(state == S::FormatDone ? "SUCCES_FORMAT" : "RECRE_S");
            break;
        // Unlike the two states above, this one waits for A, hence the continue help.
        case S::DeleteDone:
            m_nSubState = kFinished;
            DrawWarning("RECRE_S");
            DrawHelp("FE_CONTINUE");
            break;
        case S::DataDamaged:
            m_nSubState = kDamaged;
            DrawStatus(m);
            DrawOptions(BelowLastText());
            DrawHelp("MC_YESNO");
            break;
        case S::NandDamaged:
            m_nSubState = kNandDamaged;
            DrawStatus(m);
            break;
        // Takes each state without a case of its own, Error and SaveUnavailable among them, and
        // offers a retry under the status text.
        default:
            m_nSubState = kFailed;
            DrawStatus(m);
            DrawOptions(BelowLastText());
            DrawHelp("MC_YESNO");
            break;
    }
}

// Decides whether a save can go ahead: it ends in a failure, in the no-room choice, or by sending
// the manager on to the slot list.
void FESave::DrawReady(CWiiLoadSave& m, int state) {
    // The quit question stays up until answered; running the checks below would replace its
    // sub-state.
    if (m_nSubState == kConfirmQuit) {
        DrawMemCardMessage("CONF_WM_WII");
        DrawYesNo(BelowLastText());
        DrawHelp("MC_YESNO");
        return;
    }
    uint32_t blocks = 0;
    // Too little space stops the save when there is no save data yet or the game's directory is
    // incomplete. With a complete directory the player goes on to the slots even without free
    // space.
    const bool room = m.CheckForAvailableSpace(&blocks);
    const bool complete = m.CheckForGameDirectory();
    // Read from the manager again, since the two checks above may have failed and changed it after
    // the state argument was taken.
    if (m.m_eState == S::Error) {
        if (m.m_iError == 0) m.SetState(S::SaveUnavailable);
        DrawHelp("MC_YESNO");
        m_nSubState = kFailed;
    } else if (!m.m_bDataDamaged && !room && (state == S::NoSaveData || !complete)) {
        // The message names the number of blocks when the check gave one; otherwise a text without
        // a number is used.
        if (blocks != 0) {
            CFont::AddFormatParamNum(float(blocks));
            char16_t text[128];
            CFont::FormatText(text, TextManager::Get("SAVE_FULL"), 128);
            m_pShownKey = "SAVE_FULL";
            FEDraw::DrawMemoryCardMessage(m_WarningPos, text, m_Warning);
        } else {
            DrawMemCardMessage("ERR_FULL_P");
        }
        m_nSubState = kNoRoom;
        DrawOptionsDeviceFull(BelowLastText());
        DrawHelp("MC_YESNO");
    } else {
        m.EnterSavingScreen();
        // The cursor starts on the slot saved last.
        m_nCursor = m.GetLastFileSaved();
    }
}

void FESave::DrawOptions(int y) {
    const char* key = nullptr;
    switch (m_nSubState) {
        case kConfirmFree: key = "FESZ_QS"; break;
        case kConfirmOverwrite: key = "FESZ_QO"; break;
        case kConfirmFormat: key = "FORMAT_Q"; break;
        case kDamaged: key = "RECRE_Q"; break;
        case kConfirmDelete: key = "FESZ_QD"; break;
        // The quit question's text is drawn by DrawReady, so no question is added here.
        case kConfirmQuit: break;
        default: key = "RETRY_Q"; break;
    }
    if (key != nullptr) {
        // A question replaces a status message as what the screen shows,
        // except the retry question, which stands under one.
        if (m_pShownKey == nullptr || m_nSubState != kFailed) m_pShownKey = key;
        FEDraw::DrawText(int(FEDraw::GetScreenWidth() / 2.0f), y, key, m_Unhighlighted);
        // Moves the answers below the question just drawn.
        y = BelowLastText();
    }
    DrawYesNo(y);
}

// These answers have their own texts and a different order from yes and no: 0, on top, leaves the
// save screen, and 1 goes on to the quit question. The chosen one changes its text as well as its
// style.
void FESave::DrawOptionsDeviceFull(int y) {
    const int mid = int(FEDraw::GetScreenWidth() / 2.0f);
    // One font height and 2 more below the first answer: a height of 20 turns y 200 into 222.
    const int y1 = y + 2 + int(CFont::GetFontHeight());
    CFont::SetCentreSize(FEDraw::GetScreenWidth() - 40.0f);
    FEDraw::DrawText(mid, y, m_nChoice == 0 ? "CWSSQ" : "CWSUQ", m_nChoice == 0 ? m_Highlighted : m_Unhighlighted);
    FEDraw::DrawText(mid, y1, m_nChoice == 1 ? "RETMEN2_WII" : "RETMENU_WII",
                     m_nChoice == 1 ? m_Highlighted : m_Unhighlighted);
}

void FESave::DrawFinished(const CWiiLoadSave& m) {
    const char* key = m.m_bOverwrote ? "SUCCES_OVER" : "SUCCES_SAVE";
    m_pShownKey = key;
    FEDraw::DrawText(int(FEDraw::GetScreenWidth() / 2.0f), int(m_WarningPos.GetYPos()), key, m_Warning);
    const int y = BelowLastText();
    constexpr int kChars = 128;
    char16_t text[kChars];
    CFont::AddFormatParamNum(m_fCompletion);
    // The limit of 127 leaves the last of the 128 places free. The completion must have been added
    // as a parameter before this call.
    CFont::FormatText(text, TextManager::Get("MISTATUS"), kChars - 1);
    // A copy, so that making this line small does not change the style the other warnings use.
    CTextStyle small = m_Warning;
    small.m_eSize = TextSizeEnum::SMALL;
    FEDraw::DrawActualText(int(FEDraw::GetScreenWidth() / 2.0f), y, text, small);
}

// Goes by the sub-state alone, as the last update or the last press left it; the manager's own
// state is looked at in InputFinished.
void FESave::Input(const Presses& pressed) {
    CWiiLoadSave& m = SaveManager();
    switch (m_nSubState) {
        case kList: {
            if (pressed.b) {
                // The B that opened nothing in the first frame only sounds.
                if (m_bFirstFrame)
                    FrontEnd::SetActionPerformed(4);
                else
                    LeaveMenu();
                return;
            }
            const InfoStruct* e = m.GetTableElement(m_nCursor);
            // A slot without an entry counts as free: A asks the question for an empty slot, and Z
            // does nothing.
            const bool used = e != nullptr && e->m_bUsed;
            if (pressed.a) {
                m_nSubState = used ? kConfirmOverwrite : kConfirmFree;
                m_nChoice = 1;
                FrontEnd::SetActionPerformed();
            } else if (pressed.z && used) {
                m_nSubState = kConfirmDelete;
                m_nChoice = 1;
                FrontEnd::SetActionPerformed();
            } else if (FrontEnd::IsInputReady() && FrontEnd::ms_bIsUpDown) {
                // The list wraps: Up from slot 0 goes to kSlots - 1, and Down from there returns
                // to 0.
                m_nCursor = m_nCursor == 0 ? CWiiLoadSave::kSlots - 1 : m_nCursor - 1;
                FrontEnd::SetActionPerformedRepeatable();
            } else if (FrontEnd::IsInputReady() && FrontEnd::ms_bIsDownDown) {
                m_nCursor = m_nCursor == CWiiLoadSave::kSlots - 1 ? 0 : m_nCursor + 1;
                FrontEnd::SetActionPerformedRepeatable();
            }
            break;
        }
        case kFailed:
            if (pressed.b || (pressed.a && m_nChoice == 1)) {
                LeaveMenu();
            } else if (pressed.a) {
                FrontEnd::SetActionPerformed();
                m_nSubState = kList;
                m_nChoice = 1;
                // Retrying means clearing the failed sub-state and putting the manager at Refresh;
                // the next updates show what comes of it.
                m.SetState(S::Refresh);
            } else {
                SelectWithUpDown();
            }
            break;
        case kNoRoom:
            // Here 0 is the answer that leaves, the reverse of the yes/no questions.
            if (pressed.b || (pressed.a && m_nChoice == 0)) {
                LeaveMenu();
            } else if (pressed.a) {
                FrontEnd::SetActionPerformed();
                // The choice is 1 on this path, which in the quit question means No, so it needs
                // no reset.
                m_nSubState = kConfirmQuit;
            } else {
                SelectWithUpDown();
            }
            break;
        case kConfirmQuit:
            if (pressed.b || (pressed.a && m_nChoice == 1)) {
                FrontEnd::SetActionPerformed();
                m_nSubState = kList;
                m_nChoice = 1;
                // Declining goes back through Refresh, so the space check is made anew and not
                // skipped for the quit question.
                m.SetState(S::Refresh);
            } else if (pressed.a) {
                FrontEnd::SetActionPerformed();
                g_bIsReturnToWiiMenu = true;
            } else {
                SelectWithUpDown();
            }
            break;
        case kDamaged:
            if (pressed.b || (pressed.a && m_nChoice == 1)) {
                LeaveMenu();
            } else if (pressed.a) {
                FrontEnd::SetActionPerformed();
                m.DoFileAction(m_nCursor);
                // The sub-state is not changed here: the next update sets it from the state the
                // manager is then in.
                m_nChoice = 1;
            } else {
                SelectWithUpDown();
            }
            break;
        case kConfirmFree:
        case kConfirmOverwrite:
        case kConfirmFormat:
        case kConfirmDelete: InputQuestion(m, pressed); break;
        case kFinished: InputFinished(m, pressed); break;
        default: break;
    }
}

void FESave::InputQuestion(CWiiLoadSave& m, const Presses& pressed) {
    if (pressed.b) {
        FrontEnd::SetActionPerformed();
        // Read before the sub-state is overwritten. Backing out of the format question leaves the
        // save screen, while the other questions return to the slot list.
        const bool leave = m_nSubState == kConfirmFormat;
        m_nChoice = 1;
        m_nSubState = kList;
        if (leave) FrontEnd::ExitSaveScreen();
        return;
    }
    if (pressed.a) {
        FrontEnd::SetActionPerformed();
        // The question and its answer are copied first, because both fields are reset before the
        // answer is acted on.
        const int asked = m_nSubState;
        const bool yes = m_nChoice == 0;
        m_nChoice = 1;
        m_nSubState = kList;
        if (yes && (asked == kConfirmFree || asked == kConfirmOverwrite)) {
            g_bIsSaveSystemWriting = true;
            m.DoFileAction(m_nCursor);
        } else if (yes && asked == kConfirmDelete) {
            g_bIsSaveSystemWriting = true;
            // Saving and deleting make the same DoFileAction call with the same slot, so the state
            // has to be set first to mark this one as a delete.
            m.SetState(S::ChooseDeleteSlot);
            m.DoFileAction(m_nCursor);
        } else if (yes && asked == kConfirmFormat) {
            m.StartFormat();
        } else if (asked == kConfirmFormat) {
            FrontEnd::ExitSaveScreen();
        }
        return;
    }
    // No wrap and no sound at either end.
    if (!FrontEnd::IsInputReady()) return;
    if (FrontEnd::ms_bIsDownDown && m_nChoice != 1) {
        m_nChoice = 1;
        FrontEnd::SetActionPerformedRepeatable();
    } else if (FrontEnd::ms_bIsUpDown && m_nChoice != 0) {
        m_nChoice = 0;
        FrontEnd::SetActionPerformedRepeatable();
    }
}

// One sub-state covers several finished operations, so the manager's state decides whether to wait
// for A or to go on unasked.
void FESave::InputFinished(CWiiLoadSave& m, const Presses& pressed) {
    const int state = m.m_eState;
    if (state == S::SaveDone) {
        if (pressed.a) {
            m.SetState(S::Refresh);
            LeaveMenu();
        }
    } else if (state == S::DeleteDone) {
        if (pressed.a) {
            FrontEnd::SetActionPerformed();
            m_nSubState = kList;
            m.SetState(S::Refresh);
        }
    } else if (state == S::DeleteAllDone || state == S::FormatDone) {
        // Counts calls of Input: from 30, the first 29 return here and the thirtieth goes on.
        if (--m_nCountdown >= 1) return;
        m.ProcessCard();
        // Read again after ProcessCard, which may have changed it. The next update turns
        // SaveUnavailable into the retry question.
        if (m.m_eState == S::SaveUnavailable) {
            m_nSubState = kList;
        } else if (m.CheckForAvailableSpace(nullptr)) {
            // The files made again, the save the player asked for goes on.
            m.EnterSavingScreen();
            g_bIsSaveSystemWriting = true;
            m.DoFileAction(m_nCursor);
            if (!m.CheckForGameDirectory()) m.CreateNewGameDirectory(true);
        } else {
            m_nSubState = kList;
            // Still no room: Refresh starts the checks over instead of writing.
            m.SetState(S::Refresh);
        }
    }
}
