// How the biology lesson draws itself: the animal's picture, its body items,
// the guides of the operations, the dish, the tray, the cursors, the texts,
// the points flying to the score and the two-player panels.
#include <cmath>
#include <cstdio>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassBiology.h"
#include "game/minigames/classes/WordPuzzle.h"

namespace {

// Each colour is red, green, blue, alpha. An alpha below 255 lets the picture beneath show
// through: the finished panel's 126 covers it by about half.
constexpr CRGBA kBioColBG{215, 215, 215, 255};
constexpr CRGBA kBioColBlk{0, 0, 0, 255};
constexpr CRGBA kBioColP1{235, 200, 16, 255};
constexpr CRGBA kBioColP2{80, 175, 255, 255};
constexpr CRGBA kBioColScore{235, 235, 235, 255};
constexpr CRGBA kBioColCtrls{235, 235, 235, 255};
constexpr CRGBA kBioColTraceLine{16, 128, 16, 255};
constexpr CRGBA kBioColTraceTime{95, 73, 208, 255};
constexpr CRGBA kBioColScoreTransfer{235, 235, 235, 255};
constexpr CRGBA kBioColSelection{215, 215, 215, 255};
constexpr CRGBA kBioColHiLiSelection{235, 200, 16, 200};
// Indexed by player number in DrawCursor, so it needs an entry for each player drawn.
constexpr CRGBA kBioColCursor[2] = {{255, 192, 0, 255}, {3, 181, 255, 255}};
constexpr CRGBA kBioColFinishedPanel{15, 15, 15, 126};
constexpr CRGBA kBioColFinishedText{200, 15, 15, 255};
constexpr CRGBA kBioColSuddenDeath{255, 0, 0, 255};

constexpr float kBioTraceLineWidth = 1.7f;
// Not constants: DrawInstruction overwrites them on a tall screen, and the new values then stay
// for later frames.
float kBioInstructTextY = 177.0f, kBioInstructTextP1_Y = 172.0f, kBioInstructTextP2_Y = 172.0f;

// The first index is 0 for one player and 1 for two, the second is m_animal, so the columns must
// keep the order of the animal numbers. The %d takes the stage or instruction number: row 0,
// column 1 with number 3 gives "MGBI_RAT_3".
constexpr const char* kBioInstructionKeys[2][ClassBiology::kAnimals] = {
    {"MGBI_FROG_%d", "MGBI_RAT_%d", "MGBI_PERCH_%d", "MGBI_PIGEON_%d", "MGBI_PIG_%d", "MGBI_BAT_%d",
     "MGBI_TURTLE_%d", "MGBI_ALIEN_%d"},
    {"MGB2_FROG_%d", "MGB2_RAT_%d", "MGB2_PERCH_%d", "MGB2_PIGEON_%d", "MGB2_PIG_%d", "MGB2_BAT_%d",
     "MGB2_TURTLE_%d", "MGB2_ALIEN_%d"}};

// Turns a lesson position into a screen point. Convert once only: BioSprite does it for its own
// argument, while BioPrint and the line and font calls take a point already converted.
CVector2D BioCentred(float x, float y) { return wordpuzzle::Centred(x, y); }

// A texture centred on a lesson position; a texture that failed to load
// draws nothing.
void BioSprite(CTexture* texture, CVector2D at, float scale, const CRGBA& colour) {
    if (texture == nullptr) return;
    const CVector2D c = BioCentred(at.x, at.y);
    // The scaled size is cut to whole units before the aspect factor is applied: a texture 33 wide
    // at scale 0.75 gives 24.75, so 24. Only the width is corrected for aspect here.
    const float w = std::trunc(float(texture->GetWidth()) * scale) * CSprite2d::s_gPAR_x;
    const float h = std::trunc(float(texture->GetHeight()) * scale);
    CSprite2d::DrawRect(c.x - 0.5f * w, c.y - 0.5f * h, c.x + 0.5f * w, c.y + 0.5f * h, texture, colour,
                        CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
}

// Sets the text edge in the font's shared details, where it stays for later prints until changed.
// Zero or less removes the outline.
void BioEdge(int edge) {
    if (edge > 0) {
        CFont::Details.flags |= CFontDetails::kOutline;
    } else {
        CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
    }
    CFont::Details.shadowSize = int16_t(edge);
}

void BioPrint(const char* key, CVector2D at) { wordpuzzle::PrintKey(key, at); }

}  // namespace

// Draws one frame from back to front, so the order of the calls decides what covers what. The
// countdown and the ending are separate, shorter scenes that return early; otherwise the full
// lesson is drawn.
void ClassBiology::Render2D() {
    if (!m_bHUD) return;
    // The countdown asked for while a dialog was open starts on the first frame drawn after it
    // closes. Clearing the flag first makes this happen once per request.
    if (!m_Dialog.IsOpen() && m_Dialog.m_bCountDownPending) {
        m_Dialog.m_bCountDownPending = false;
        Enable2PCountDown();
    }
    // No guides or instructions are drawn during the countdown, so the instruction clocks, which
    // advance in DrawInstruction, stand still too.
    if (m_bCountDown) {
        DrawBackground();
        DrawScore();
        DrawBodyItems();
        DrawCursor();
        Draw2PCountDown();
        return;
    }
    if (m_bEnding) {
        DrawBackground();
        DrawBodyItems();
        Draw2PEnd();
        DrawScore();
        return;
    }
    DrawBackground();
    DrawBodyItems();
    // Comes after the body items so that its panel dims them, and before the score, timer, tools
    // and guides so that those stay on top of it.
    EndWaiting();
    DrawScore();
    if (TwoPlayers()) {
        // The cast gives null when there is no HUD element or it is of another type; the timer is
        // then left out.
        if (HUD2Player* hud = dynamic_cast<HUD2Player*>(m_pHudElement)) hud->DrawTimer();
    } else {
        DrawTimer();
    }
    DrawTools();
    DrawOperationGuides();
    DrawInstruction();
    if (TwoPlayers()) DrawScoreTransfers();
    DrawCursor();
    // An open dialog takes the place of the sudden death text, so the two never overlap.
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
    } else if (m_suddenDeath != 0) {
        DrawSuddenDeath();
    }
    // The font details are shared, so without this the edge of the last text would carry over to
    // whatever prints next.
    BioEdge(0);
}

void ClassBiology::DrawBackground() {
    if (!TwoPlayers()) {
        CTexture* picture = GameTexture(GetTextureIndex(0));
        if (picture == nullptr) return;
        const float hw = float(SCREEN_WIDTH_WIDE) * 0.5f * CSprite2d::s_gPAR_x, hh = float(SCREEN_HEIGHT) * 0.5f;
        const CVector2D c =
            CSprite2d::CreatePointBasedOnAlignmentNoAspect(0.0f, 0.0f, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
        CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, picture, kBioColBG, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
        return;
    }
    // A quarter of the wide screen, in whole numbers before the aspect factor. With widths of 640
    // and 854, for example, 320 + 107 = 427, halved to 213. It serves both as half the width of a
    // player's picture and as its distance from the centre, so the two pictures meet in the
    // middle.
    const float q = float((SCREEN_WIDTH / 2 + (SCREEN_WIDTH_WIDE - SCREEN_WIDTH) / 2) / 2) * CSprite2d::s_gPAR_x;
    const float hh = float(SCREEN_HEIGHT / 2);
    for (int p = 0; p < kPlayers; ++p) {
        CTexture* picture = GameTexture(GetTextureIndex(p));
        // A missing picture leaves only that player's half empty; the other is still drawn.
        if (picture == nullptr) continue;
        const CVector2D c = CSprite2d::CreatePointBasedOnAlignmentNoAspect(std::trunc(p == 0 ? -q : q), 0.0f,
                                                                           HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
        // Each half shows four fifths of its picture instead of squeezing in the whole: player 0
        // loses the right fifth, player 1 the left.
        const float u0 = p == 0 ? 0.0f : 0.2f, u1 = p == 0 ? 0.8f : 1.0f;
        CSprite2d::DrawRect(c.x - q, c.y - hh, c.x + q, c.y + hh, picture, kBioColBG, CVector2D(u0, 0.0f),
                            CVector2D(u1, 1.0f));
    }
}

void ClassBiology::DrawBodyItems() {
    for (int p = 0; p < Players(); ++p) {
        const Player& q = m_players[p];
        // The count is also held to the array's size, so a count too large cannot read past the
        // items. Items are drawn in index order, later ones over earlier ones.
        for (int i = 0; i < q.itemCount && i < kBodyItems; ++i) {
            const BodyItem& item = q.items[i];
            if (item.visible != 0) BioSprite(GameTexture(item.texture), item.pos, item.scale, kBioColSelection);
        }
    }
}

// Dims the half of a player who has finished and prints a pulsing text over it. Draws nothing in a
// one-player game or while neither has finished.
void ClassBiology::EndWaiting() {
    if (!TwoPlayers()) return;
    int half = -1;
    // One half at most is covered; if both have finished, player 0's is chosen.
    if (m_players[0].finished != 0) {
        half = 0;
    } else if (m_players[1].finished != 0) {
        half = 1;
    }
    if (half < 0) return;
    const float w = float(SCREEN_WIDTH) * 0.5f;
    const float x0 = half == 0 ? 0.0f : w;
    CSprite2d::DrawRect(CRect(x0, 0.0f, x0 + w, float(SCREEN_HEIGHT)), kBioColFinishedPanel);
    CFont::Reset();
    CFont::SetColor(kBioColFinishedText);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::ActuallySetScale(m_finishedTextScale);
    CFont::SetCentreSize(w);
    CFont::SetFontStyle(6);
    BioEdge(2);
    // These are screen coordinates already, so they skip BioCentred. The text is centred at a
    // quarter or three quarters of the width: 160 or 480 on a width of 640.
    BioPrint("MGB2_FINISHED", CVector2D(float(SCREEN_WIDTH) * (half == 0 ? 0.25f : 0.75f),
                                        float(SCREEN_HEIGHT) * 0.5f - 90.0f));
    // The scale moves by 0.01 on each call, not by elapsed time, and turns round just after
    // passing 1.1 or 0.9. The new value is used on the next frame.
    if (m_finishedTextGrowing != 0) {
        m_finishedTextScale += 0.01f;
        if (m_finishedTextScale > 1.1f) m_finishedTextGrowing = 0;
    } else {
        m_finishedTextScale -= 0.01f;
        if (m_finishedTextScale < 0.9f) m_finishedTextGrowing = 1;
    }
}

// Whole percent, rounded down: stage 2 of 3 gives 66. The early return also keeps a stage count of
// zero from dividing.
int ClassBiology::Progress(int stage, int stageCount) {
    if (stage <= 0 || stageCount <= 0) return 0;
    return int(100.0f * float(stage) / float(stageCount));
}

void ClassBiology::DrawScore() {
    if (TwoPlayers()) {
        if (HUD2Player* hud = dynamic_cast<HUD2Player*>(m_pHudElement)) hud->DrawScores(0);
        return;
    }
    CFont::SetColor(kBioColScore);
    BioEdge(2);
    // The number must be queued before the print, whose text takes it up.
    CFont::AddFormatParamNum(float(Progress(m_players[0].stage, m_stageCount)));
    BioPrint("MGBI_SCORE", BioCentred(240.0f, -190.0f));
    CFont::DrawFonts();
}

void ClassBiology::DrawTimer() {
    CFont::SetColor(m_timerColour);
    CFont::SetFontStyle(0);
    CFont::SetScale(TextSizeEnum::GENERIC);
    CFont::SetJustification(JustificationEnum::CENTRE);
    BioEdge(2);
    // Minutes are queued first, then seconds, and the text takes them in that order. With 125.7
    // seconds left they are 2 and 5.
    CFont::AddFormatParamNum(std::trunc(m_fTimeLeft / 60.0f));
    CFont::AddFormatParamNum(float(int(m_fTimeLeft) % 60));
    BioPrint("MGBI_TIME", BioCentred(-225.0f, -190.0f));
    CFont::DrawFonts();
}

void ClassBiology::DrawTools() {
    // With two players one column in the middle serves both, and no icon in it is lit.
    const float x = TwoPlayers() ? 0.0f : -220.0f;
    constexpr float ys[4] = {-100.0f, -33.0f, 33.0f, 100.0f};
    constexpr int icons[4] = {kTexIconMagnify, kTexIconPin, kTexIconScalpel, kTexIconForceps};
    for (int s = 0; s < 4; ++s) {
        CTexture* icon = ClassTexture(icons[s]);
        if (icon == nullptr) continue;
        // Operations count from 1 and the icons from 0, so operation 3 lights icon 2, the scalpel.
        // Operation 0 lights none.
        const bool lit = !TwoPlayers() && m_players[0].operation == s + 1;
        const CVector2D c = BioCentred(x, ys[s]);
        const float w = std::trunc(float(icon->GetWidth()) * 0.5f) * CSprite2d::s_gPAR_x;
        const float h = std::trunc(float(icon->GetHeight()) * 0.5f) * CSprite2d::s_gPAR_y;
        CSprite2d::DrawRect(c.x - 0.5f * w, c.y - 0.5f * h, c.x + 0.5f * w, c.y + 0.5f * h, icon,
                            lit ? kBioColHiLiSelection : kBioColSelection, CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
    }
}

// The dish must come before the tweezing guides, so that a carried item passes over it and not
// under it.
void ClassBiology::DrawOperationGuides() {
    DrawPinGuides();
    DrawTracingGuides();
    DrawDish();
    DrawTweezingGuides();
}

void ClassBiology::DrawPinGuides() {
    for (int p = 0; p < Players(); ++p) {
        const Player& q = m_players[p];
        for (int i = 0; i < q.pinCount && i < kPins; ++i) {
            // A placed pin replaces the target mark at the same point.
            if (q.pinned[i] != 0) {
                BioSprite(ClassTexture(kTexPin), q.pinPoints[i], 1.0f, kBioColSelection);
            } else {
                BioSprite(ClassTexture(kTexTarget), q.pinPoints[i], 1.0f, kBioColHiLiSelection);
            }
        }
    }
}

void ClassBiology::DrawTracingGuides() {
    for (int p = 0; p < Players(); ++p) {
        const Player& q = m_players[p];
        for (int i = 0; i < q.traceCount && i < kTraces; ++i) {
            const Trace& t = q.traces[i];
            // A finished trace loses its lines and dots, but its bonus, drawn in the second pass
            // below, can still show.
            if (t.done != 0) continue;
            for (int n = 0; n < t.nodeCount && n < kNodes; ++n) {
                // A line runs from each cut node to the one GetNextTraceNode names, so the cut
                // grows node by node. The dots follow a separate flag and vanish once touched.
                if (t.cut[n] != 0) {
                    const CVector2D b = t.nodes[GetNextTraceNode(p, i, n)];
                    CSprite2d::Draw2DLine(BioCentred(t.nodes[n].x, t.nodes[n].y), BioCentred(b.x, b.y),
                                          kBioTraceLineWidth, kBioColTraceLine);
                }
                if (t.touched[n] == 0) BioSprite(ClassTexture(kTexCutDot), t.nodes[n], 1.0f, kBioColHiLiSelection);
            }
        }
    }
    const char* scoreKey = TwoPlayers() ? "MGB2_SCORE" : "MGBI_SCORE";
    // A second pass over the traces, so that the bonus badges lie above the lines and dots of both
    // players.
    for (int p = 0; p < Players(); ++p) {
        const Player& q = m_players[p];
        for (int i = 0; i < q.traceCount && i < kTraces; ++i) {
            const Trace& t = q.traces[i];
            if (t.bonusTime <= 0.0f) continue;
            BioSprite(ClassTexture(kTexBonus), t.bonusPos, 1.0f, kBioColSelection);
            CFont::SetFontStyle(6);
            // The font's own outline is off because the edge of these texts is made by hand below.
            BioEdge(0);
            CFont::SetJustification(JustificationEnum::CENTRE);
            struct Line {
                const char* key;
                float dy, scale;
                bool number;
            };
            const Line lines[3] = {{"MGB2_TB1", -65.0f, 0.5f, false},
                                   {"MGB2_TB2", -48.0f, 0.5f, false},
                                   {scoreKey, -18.5f, 0.9f, true}};
            for (const Line& line : lines) {
                CFont::ActuallySetScale(line.scale);
                const CVector2D at = BioCentred(t.bonusPos.x, t.bonusPos.y + line.dy);
                // Four black copies, each one unit off along a diagonal, form the edge. The
                // coloured copy at no offset has to come last to lie on top.
                constexpr float offsets[5][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {0, 0}};
                // Formatted once, printed five times.
                if (line.number) CFont::AddFormatParamNum(std::trunc(t.bonusTime));
                char16_t text[64];
                wordpuzzle::FormatKey(text, 64, line.key);
                for (int k = 0; k < 5; ++k) {
                    CFont::SetColor(k < 4 ? kBioColBlk : kBioColTraceTime);
                    CFont::PrintString(at.x + offsets[k][0], at.y + offsets[k][1], text);
                }
            }
        }
    }
    CFont::DrawFonts();
}

void ClassBiology::DrawDish() {
    // Applies to the empty dish alone; its contents carry their own scale and are drawn second, on
    // top.
    const float scale = TwoPlayers() ? 0.75f : 1.0f;
    for (int p = 0; p < Players(); ++p) {
        const Player& q = m_players[p];
        BioSprite(ClassTexture(kTexDish), q.dishPos, scale, kBioColSelection);
        if (q.dishFull != 0) BioSprite(GameTexture(q.dishTexture), q.dishPos, q.dishScale, kBioColSelection);
    }
}

void ClassBiology::DrawTweezingGuides() {
    for (int p = 0; p < Players(); ++p) {
        const Player& q = m_players[p];
        for (int i = 0; i < q.tweezeCount && i < kTweezeTargets; ++i) {
            const TweezeTarget& t = q.tweezes[i];
            if (t.done != 0) continue;
            // Targets show only while the player's forceps are empty. Once something is held, the
            // other targets disappear and the held piece follows the cursor if it is to be
            // carried.
            if (q.holding == 0 && t.held == 0) {
                BioSprite(ClassTexture(kTexTarget), t.point, 1.0f, kBioColHiLiSelection);
            } else if (t.held != 0 && t.direction == kCarry) {
                const int first = q.tweezes[0].itemCount > 0 ? q.tweezes[0].items[0] : 0;
                // The item number is checked before it is used as an index; a number out of range
                // gives scale 1. The carried piece is then drawn a fifth larger: 0.5 becomes 0.6.
                const float scale = first >= 0 && first < kBodyItems ? q.items[first].scale : 1.0f;
                BioSprite(GameTexture(t.dishTexture), q.cursor, 1.2f * scale, kBioColSelection);
            }
        }
    }
}

// Prints each player's current instruction and plays a prompt sound when it changes. It also
// advances the instruction clocks, so it must run once per frame.
void ClassBiology::DrawInstruction() {
    if (SCREEN_HEIGHT > 500) {
        kBioInstructTextY = 172.0f;
        kBioInstructTextP1_Y = kBioInstructTextP2_Y = 160.0f;
    }
    const int mode = TwoPlayers() ? 1 : 0;
    // An animal number out of range falls back to the first column, so the key table is never read
    // outside its bounds.
    const int animal = m_animal >= 0 && m_animal < kAnimals ? m_animal : 0;
    for (int p = 0; p < Players(); ++p) {
        Player& q = m_players[p];
        if (TwoPlayers() && q.finished != 0) continue;
        // The text and its sound wait until the clock has passed 25. The clock counts frame time
        // and is not reset here.
        q.instructionClock += CTimer::ms_fTimeStep;
        if (q.instructionClock <= 25.0f) continue;
        // A lone player's instruction follows the stage; with two players each has a number of
        // their own.
        const int number = TwoPlayers() ? q.instruction : q.stage;
        char key[32];
        std::snprintf(key, sizeof key, kBioInstructionKeys[mode][animal], number);
        // Comparing with the last number shown plays the sound once per change, not on every
        // frame. The number is stored even when there is no audio manager.
        if (number != q.lastInstruction) {
            if (gpScreamer != nullptr) gpScreamer->PlaySound(SoundId(kSndPrompt), nullptr, 0, false);
            q.lastInstruction = number;
        }
        CFont::SetColor(kBioColCtrls);
        CFont::SetFontStyle(0);
        CFont::SetScale(TextSizeEnum::SMALL);
        CFont::SetJustification(JustificationEnum::CENTRE);
        BioEdge(1);
        const float x = !TwoPlayers() ? 0.0f : p == 0 ? -160.0f : 160.0f;
        const float y = !TwoPlayers() ? kBioInstructTextY : p == 0 ? kBioInstructTextP1_Y : kBioInstructTextP2_Y;
        const CVector2D at = BioCentred(x, y);
        BioPrint(key, CVector2D(at.x, at.y * CSprite2d::s_gPAR_y));
    }
    CFont::DrawFonts();
}

void ClassBiology::DrawScoreTransfers() {
    const bool two = TwoPlayers();
    CFont::SetFontStyle(6);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetJustification(JustificationEnum::CENTRE);
    BioEdge(1);
    // Most points in flight carry the same amount: each amount is formatted
    // once.
    char16_t text[64] = {};
    // No amount is formatted yet; -1 differs from any amount of zero or more, so the first
    // transfer fills the text.
    float formatted = -1.0f;
    for (int i = 0; i < m_transferCount; ++i) {
        const Transfer& t = m_transfers[i];
        CFont::SetColor(!two ? kBioColScoreTransfer : t.player == 0 ? kBioColP1 : kBioColP2);
        const float amount = std::trunc(t.amount);
        // Amounts are compared after their fractions are cut, so 10.2 and 10.9 share the text made
        // for 10. The text is kept between transfers and rebuilt only when the whole number
        // changes.
        if (amount != formatted) {
            CFont::AddFormatParamNum(amount);
            wordpuzzle::FormatKey(text, 64, two ? "MGB2_SCORE" : "MGBI_SCORE");
            formatted = amount;
        }
        const CVector2D at = BioCentred(t.pos.x, t.pos.y);
        CFont::PrintString(at.x, at.y, text);
    }
    CFont::DrawFonts();
}

void ClassBiology::DrawCursor() {
    // Indexed by the player's tool, whose order differs from that of the icons in DrawTools: here
    // forceps come before the scalpel. A tool out of range shows the hand.
    constexpr int cursors[5] = {kTexHand, kTexMagnifying, kTexPinLong, kTexForceps, kTexScalpel};
    for (int p = 0; p < Players(); ++p) {
        const Player& q = m_players[p];
        const int tool = q.tool >= 0 && q.tool < 5 ? q.tool : 0;
        BioSprite(ClassTexture(cursors[tool]), q.cursor, 0.75f, kBioColCursor[p]);
    }
}

void ClassBiology::DrawSuddenDeath() {
    const HUD2Player* hud = dynamic_cast<const HUD2Player*>(m_pHudElement);
    // The text hangs 20 below the HUD's timer. Without a two-player HUD the timer is taken to be
    // at 0, -190, which puts the text at -170.
    const float x = hud != nullptr ? hud->m_afTimerPos[0] : 0.0f, y = hud != nullptr ? hud->m_afTimerPos[1] : -190.0f;
    CFont::SetColor(kBioColSuddenDeath);
    CFont::SetFontStyle(6);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetJustification(JustificationEnum::CENTRE);
    BioEdge(1);
    BioPrint("TPM_SUDDENDEATH", BioCentred(x, y + 20.0f));
    CFont::DrawFonts();
}
