/*
 * Runs the screen on which two players each confirm before a tournament goes on. Entering places
 * and styles the texts, clears both ready flags and loads the textures; input then changes the
 * flags and prompts, and drawing follows from them. The flags belong to the title screen's cursor
 * data, so they outlast this screen's own state. Drawing also swaps player 2's prompt while his
 * remote is missing.
 */
#include "game/frontend/FEConfirmPlayers.h"

#include <string_view>

#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FETitle.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "host/remote/Kpad.h"

namespace {



// Changes the key, colour, activity and scale of a prompt together. A withdrawal has to undo all
// four, as player 2's B does in OnInput.
void ShowReady(FEText& prompt) {
    FETournament::SetKey(prompt, "FE_READY_FE");
    prompt.SetTextColor(FEDraw::FontColour(TextColourEnum::LIGHT_GREEN));
    prompt.SetActive(true);
    prompt.SetOriginalScale(0.65f);
}

// The second remote's absence is said where its prompt stands (the pad
// itself checks its remote only once two players play).
bool SecondRemoteMissing() {
    // Channels count from 0, so 1 is the second remote. The probe needs somewhere to write the
    // type, but just its result is used: anything except WPAD_ERR_NONE counts as missing.
    uint32_t type = 0;
    return WPADProbe(1, &type) != WPAD_ERR_NONE;
}

}  // namespace

void FEConfirmPlayers::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_TextStyle.ReadFromArchive(archive, "TextStyle");
}

void FEConfirmPlayers::OnEnter() {
    const bool wide = CSprite2d::IsWideScreen();
    // Screens more than 500 lines high get all four texts 20 units lower: the wide labels move
    // from 126 to 146 and the prompts from 165 to 185.
    const float d = SCREEN_HEIGHT > 500 ? 20.0f : 0.0f;
    if (wide) {
        m_P1Label.SetTextPos(-213, int(126 + d));
        m_P2Label.SetTextPos(235, int(126 + d));
        m_P1Prompt.SetTextPos(-213, int(165 + d));
        m_P2Prompt.SetTextPos(235, int(165 + d));
    } else {
        m_P1Label.SetTextPos(-140, int(125 + d));
        m_P2Label.SetTextPos(150, int(125 + d));
        m_P1Prompt.SetTextPos(-142, int(165 + d));
        m_P2Prompt.SetTextPos(150, int(165 + d));
    }
    // Some languages get smaller text, mostly on 4:3 screens. A branch that sets no scale leaves
    // the member as it was, which is 1.0 for labels and 0.6 for prompts in a new object. This must
    // come before the loops below, which apply both scales.
    switch (TextManager::GetLanguage()) {
        case FETournament::kLanguageFrench: m_fInputScale = 0.4f; break;
        case FETournament::kLanguageGerman:
            if (!wide) m_fInputScale = 0.4f;
            break;
        case FETournament::kLanguageItalian:
            m_fInputScale = wide ? 0.5f : 0.4f;
            m_fScale = 0.8f;
            break;
        case FETournament::kLanguageSpanish:
            m_fInputScale = wide ? 0.5f : 0.4f;
            if (!wide) m_fScale = 0.8f;
            break;
        default: break;
    }
    // Flags left over from an earlier visit would otherwise count as confirmations and let a
    // single A switch the screen.
    FETitle::ms_sCursorData[0].ready = FETitle::ms_sCursorData[1].ready = false;
    CFont::Reset();
    LoadTextures();
    const CRGBA yellow = FEDraw::FontColour(TextColourEnum::YELLOW);
    for (FEText* label : {&m_P1Label, &m_P2Label}) {
        FETournament::SetKey(*label, label == &m_P1Label ? "FE_PLAYER1_FE" : "FE_PLAYER2_FE");
        label->SetTextColor(yellow);
        label->SetFont(0);
        label->SetTextSize(TextSizeEnum::LARGE);
        label->SetOriginalScale(m_fScale);
    }
    for (FEText* prompt : {&m_P1Prompt, &m_P2Prompt}) {
        FETournament::SetKey(*prompt, prompt == &m_P1Prompt ? "FE_SELECT_BACK" : "FE_TOURNEY_SELECTC");
        prompt->SetTextColor(yellow);
        prompt->SetFont(0);
        prompt->SetTextSize(TextSizeEnum::SMALL);
        prompt->SetOffsetSpeed(0.016f);
        prompt->SetMaxRange(0.8f);
        prompt->SetOriginalScale(m_fInputScale);
        prompt->SetPulse(true);
        // Prompts start inactive and become active once their player has confirmed.
        prompt->SetActive(false);
    }
    m_Background.SetPosition(0.0f, 0.0f);
    m_Background.SetWidth(wide ? 853.0f : 640.0f);
    m_Background.SetHeight(static_cast<float>(SCREEN_HEIGHT));
    m_Background.SetColor(CRGBA(255, 255, 255, 255));
}

void FEConfirmPlayers::OnExit() {
    UnloadTextures();
    CFont::Reset();
}

void FEConfirmPlayers::LoadTextures() {
    if (m_Dictionary.Load("ConfirmPlayers", "TXD/playerconfirm.TXD")) {
        // The texture is fetched between Load and Done, and the wide screen has a picture of its
        // own. If the dictionary does not load, the background gets no new texture and the screen
        // still goes on to load its font.
        m_Background.SetTexture(FETournament::ReadTexture(
            CSprite2d::IsWideScreen() ? "wplayer_confirm" : "player_confirm", nullptr));
        m_Dictionary.Done();
    }
    CFont::LoadFont(0);
}

void FEConfirmPlayers::UnloadTextures() {
    FEItem* items[] = {&m_Background};
    m_Dictionary.Unload(items, 1);
}

void FEConfirmPlayers::Draw() {
    m_Background.UpdateAndDraw();
    // A confirmed player 2 keeps his ready prompt even if his remote goes missing. The key is
    // compared by its characters, so that it is set once on the change and not again each frame.
    if (SecondRemoteMissing() && !FETitle::ms_sCursorData[1].ready) {
        if (m_P2Prompt.GetText() == nullptr || std::string_view(m_P2Prompt.GetText()) != "FE_P2_NOREMOTE")
            FETournament::SetKey(m_P2Prompt, "FE_P2_NOREMOTE");
    } else if (m_P2Prompt.GetText() != nullptr && std::string_view(m_P2Prompt.GetText()) == "FE_P2_NOREMOTE") {
        // The remote is back or player 2 is ready, so the notice gives way to the invitation set
        // in OnEnter. Any other prompt is left alone.
        FETournament::SetKey(m_P2Prompt, "FE_TOURNEY_SELECTC");
    }
    for (FEText* text : {&m_P1Label, &m_P2Label, &m_P1Prompt, &m_P2Prompt}) text->UpdateAndDraw();
}

void FEConfirmPlayers::OnInput() {
    using FETournament::Pressed;
    FECursorInfo* cursors = FETitle::ms_sCursorData;
    // One confirmation at most is taken per call, with pad 0 looked at first. A player who is
    // already ready falls through, so his A can still count in the test below.
    if (Pressed(UserInput::INPUT_A, 0) && !cursors[0].ready) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundSelectCue);
        ShowReady(m_P1Prompt);
        cursors[0].ready = true;
    } else if (Pressed(UserInput::INPUT_A, 1) && !cursors[1].ready) {
        ShowReady(m_P2Prompt);
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        cursors[1].ready = true;
    }
    // The flags were updated just above, so the A that completes the pair also switches the screen
    // in the same call.
    if ((Pressed(UserInput::INPUT_A, 0) || Pressed(UserInput::INPUT_A, 1)) && cursors[0].ready && cursors[1].ready) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundSelectCue);
        FETournament::SwitchTo(FrontEndScreenEnum::MULTIPLAYER, this);
        // Leaves at once, so that a B pressed in the same frame does not act on a screen already
        // left.
        return;
    }
    if (Pressed(UserInput::INPUT_B, 0)) {
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        // The ready flags stay as they are when player 1 leaves; the next OnEnter clears them.
        m_P1Prompt.SetOriginalScale(m_fInputScale);
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
    } else if (Pressed(UserInput::INPUT_B, 1) && cursors[1].ready) {
        // Player 2's B acts only after he has confirmed, and puts back what ShowReady changed. The
        // prompt then reads FE_PRESS_FE, not the key it had on entry.
        FrontEnd::PlayFrontEndSound(FETournament::kSoundBackCue);
        FETournament::SetKey(m_P2Prompt, "FE_PRESS_FE");
        m_P2Prompt.SetTextColor(FEDraw::FontColour(TextColourEnum::YELLOW));
        m_P2Prompt.SetActive(false);
        m_P2Prompt.SetOriginalScale(m_fInputScale);
        cursors[1].ready = false;
    }
}
