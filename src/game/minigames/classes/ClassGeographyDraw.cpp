// The geography lesson's frame: the map, the crosses and pins, the flag
// panel, the cursors with their snap and hover hint, the clock and scores,
// and the animations that advance as they are drawn (flags in flight, the
// flying "-5", the two-player map change).
#include <cmath>
#include <cstdint>

#include "base/Random.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/SfxAudioManager.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/TextManager.h"
#include "game/minigames/classes/ClassGeography.h"

namespace {

const CRGBA kGdColBG{215, 215, 215, 255};
const CRGBA kGdColScore{34, 93, 66, 255};
const CRGBA kGdColScoreBad{115, 32, 32, 255};
const CRGBA kGdColHeld{215, 215, 215, 185};
const CRGBA kGdColHand{155, 155, 255, 145};
const CRGBA kGdColNormal{255, 255, 255, 255};
const CRGBA kGdColBlack{55, 55, 55, 188};
const CRGBA kGdColRed{255, 55, 55, 188};
const CRGBA kGdColPenalty{215, 215, 215, 155};
const CRGBA kGdColSlidIn{215, 215, 215, 255};
const CRGBA kGdColSuddenDeath{255, 0, 0, 255};

constexpr float kGdfCursorScale = 0.749f, kGdfHaloScale = 1.049f;
// Panel flags are drawn a little smaller than the hovered one, and all flags are flattened to 65
// percent of their texture height.
constexpr float kGdfPanelScale = 1.0f / 1.2f, kGdfFlagHeight = 0.65f;
constexpr float kGdfHintRise = 38.0f;
constexpr float kGdfPenaltyY = -185.0f;
// The drop in screen units from which a pin counts as fallen.
constexpr int kGdFallen = 300;
constexpr int kGdFormatted = 64;

// Turns an offset from the screen centre, the form in which cursors, targets and panel places are
// kept, into a point for drawing.
CVector2D GdPoint(CVector2D offset) {
    return CSprite2d::CreatePointBasedOnAlignment(offset.x, offset.y, HorizontalEnum::CENTRE, VerticalEnum::CENTRE);
}
float GdDistance(CVector2D a, CVector2D b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Gives 0 for an empty range, which DrawFallingPins needs while few pins have fallen.
int GdRandomBelow(int n) { return n > 0 ? int((int64_t(base::Random()) * int64_t(n)) >> 31) : 0; }

// Cuts u off the left and right of the picture. With 0.125 the middle three quarters remain, which
// keeps a wide picture in proportion on a 4:3 screen.
void GdFullScreen(CTexture* texture, const CRGBA& colour, float u) {
    if (texture == nullptr) return;
    CSprite2d::DrawRect(0.0f, 0.0f, 640.0f, 480.0f, texture, colour, CVector2D(u, 0.0f), CVector2D(1.0f - u, 1.0f));
}

}  // namespace

// Centres the picture on the point at its texture size times scale and aspect. A 128 by 128 flag
// at scale 1 reaches 64 units sideways and 41.6 up and down, before the aspect factors.
void ClassGeography::DrawPicture(CTexture* texture, CVector2D point, float scale, const CRGBA& colour,
                                 bool flag) const {
    if (texture == nullptr) return;
    const float hw = 0.5f * float(texture->GetWidth()) * CSprite2d::s_gPAR_x * scale;
    const float hh = 0.5f * float(texture->GetHeight()) * CSprite2d::s_gPAR_y * scale * (flag ? kGdfFlagHeight : 1.0f);
    CSprite2d::DrawRect(point.x - hw, point.y - hh, point.x + hw, point.y + hh, texture, colour, CVector2D(0.0f, 0.0f),
                        CVector2D(1.0f, 1.0f));
}

void ClassGeography::PrintKey(const char* key, CVector2D at, const CRGBA& colour, bool outline) const {
    char16_t text[kGdFormatted] = {};
    CFont::FormatText(text, TextManager::Get(key), kGdFormatted);
    CFont::SetColor(colour);
    if (outline) {
        CFont::SetDropShadow(2, CRGBA(0, 0, 0, 255));
        CFont::Details.flags |= CFontDetails::kOutline;
    }
    CFont::PrintString(at.x, at.y, text);
    // The outline bit is shared font state, so it is taken off again to keep it from later text.
    if (outline) CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
}

// Chooses what the frame shows; dialog, countdown and ending each replace the normal play. The
// animations move one step per drawn frame, so they stand still while a dialog is open.
void ClassGeography::Render2D() {
    if (!m_bHUD) return;
    if (m_Dialog.IsOpen()) {
        m_Dialog.DrawDialog();
        return;
    }
    // Reached on the first frame after the information box has closed, so the countdown starts
    // then and only once.
    if (m_Dialog.m_bCountDownPending) {
        m_Dialog.m_bCountDownPending = false;
        Enable2PCountDown();
    }
    DrawBackground();
    HUD2Player* hud = TwoPlayerHud();
    if (m_bCountDown) {
        Draw2PCountDown();
        return;
    }
    if (m_bEnding) {
        Draw2PEnd();
        if (m_bTwoPlayers && hud != nullptr) {
            CFont::SetJustification(JustificationEnum::CENTRE);
            hud->DrawScores(0);
        }
        return;
    }
    // Has to come before the pins and flags, since its first call replaces the map and the target
    // table they are drawn from.
    if (m_bMapChange) DrawBackgroundTransition();
    if (m_aHands[0].inFlight) FlagSlide(0);
    if (m_aHands[1].inFlight) FlagSlide(1);
    if (m_bSlideUp) {
        DrawFallingPins();
    } else {
        // The fade then advances twice in the frame.
        if (m_bMapChange) DrawBackgroundTransition();
        DrawPinGuides();
        DrawFlags();
    }
    if (m_bTwoPlayers) {
        CFont::SetJustification(JustificationEnum::CENTRE);
        if (hud != nullptr) hud->DrawScores(0);
    } else {
        DrawScore();
    }
    // In a one-player game this is the only part of the HUD element drawn.
    if (hud != nullptr) hud->DrawTimer();
    DrawCursor(0);
    if (m_bTwoPlayers) DrawCursor(1);
    if (m_bPenaltyFlying) PenaltyTime();
    if (m_bSuddenDeath) DrawSuddenDeath();
    CFont::DrawFonts();
}

void ClassGeography::DrawBackground() { GdFullScreen(MapTexture(0), kGdColBG, CSprite2d::IsWideScreen() ? 0.0f : 0.125f); }

// The first call of a change, known by alpha 255, swaps the maps; every call then fades. Alpha
// falls by 2, so it passes 255 only once and the fade ends after 128 calls.
void ClassGeography::DrawBackgroundTransition() {
    if (!m_bMapChange) return;
    if (m_nFadeAlpha == 255) {
        Play(kNewMap);
        // The old map, its count and its pins are saved before LoadLevel overwrites them;
        // DrawFallingPins works from these copies.
        m_nPreviousMap = m_nMap;
        m_nPreviousCount = m_nTargetCount;
        for (int i = 0; i < kMaxTargets; ++i) {
            FallingPin& f = m_aFalling[i];
            f.picture = m_aTargets[i].pinnedPicture;
            f.position = m_aTargets[i].position;
            f.colour = m_aTargets[i].pinColour;
            f.loose = false;
            f.drop = 0;
        }
        m_bSlideUp = true;
        LoadLevel(NextLevel(m_nMap));
        const float parY = CSprite2d::s_gPAR_y;
        // The freshly loaded positions are unscaled and need the same vertical factor that Start
        // applies.
        for (int i = 0; i < m_nTargetCount; ++i) m_aTargets[i].position.y *= parY;
        for (bool& slid : m_abSlid) slid = false;
        TwoPlayerInit();
        for (int i = 0; i < kMaxTargets; ++i) {
            m_aTargets[i].panelOrder = m_aTargets[i].flag;
            // Entries from 8 on were moved into the panel as flags were pinned and go back to
            // waiting. The first eight keep the places from Start, because CheckPinned only moves
            // entries 8 and above.
            if (i >= kPanelFlags) m_aTargets[i].slot = CVector2D(kWaitingX, kWaitingY);
            m_aTargets[i].pinned = false;
        }
    }
    // Draws the new map's picture tinted black with falling alpha, so the new map comes up out of
    // black.
    GdFullScreen(MapTexture(0), CRGBA(0, 0, 0, uint8_t(m_nFadeAlpha)), CSprite2d::IsWideScreen() ? 0.0f : 0.125f);
    m_nFadeAlpha -= 2;
    if (m_nFadeAlpha <= 0) {
        m_nFadeAlpha = 255;
        m_bMapChange = false;
    }
}

// Drops the old map's pins one after another and, once all are down, lets the new flags slide in.
// Each frame it advances the drops, may loosen one more pin, then draws them.
void ClassGeography::DrawFallingPins() {
    m_fPulse += 0.05f;
    int fallen = 0;
    for (int i = 0; i < m_nPreviousCount; ++i) {
        FallingPin& f = m_aFalling[i];
        if (f.drop >= kGdFallen) {
            // The loose mark is cleared on landing, so the sound plays once per pin.
            if (f.loose) {
                Play(kFlagFalls);
                f.loose = false;
            }
            // True only at the last pin when all have fallen, so FlagsSlideUp runs once a frame
            // from then on.
            if (++fallen == m_nPreviousCount) FlagsSlideUp();
        } else {
            // The drop doubles from 1 through 256 to 512, which passes 300 after nine frames. Pins
            // still in place have a drop of 0, and doubling leaves it there.
            f.drop *= 2;
        }
    }
    // At most one pin comes loose per frame. A number beyond the old map's count, or of a pin
    // already falling or down, loosens none.
    const int k = GdRandomBelow(24);
    if (k < m_nPreviousCount && !m_aFalling[k].loose && m_aFalling[k].drop < kGdFallen) {
        m_aFalling[k].loose = true;
        m_aFalling[k].drop = 1;
    }
    CTexture* pin = GameTexture(kPinSlot);
    for (int i = 0; i < m_nPreviousCount; ++i) {
        const FallingPin& f = m_aFalling[i];
        // Pins still hanging shake harder as others fall. Whole-number division keeps them still
        // up to 9 fallen; with 10 the shake is 0 or 1, with 15 it is 0 to 2.
        const float j = f.loose ? 0.0f : float(GdRandomBelow(fallen / 5));
        const CVector2D at = GdPoint(CVector2D(f.position.x + j, f.position.y + j + float(f.drop)));
        // The picture number belongs to the previous map, whose textures are still loaded.
        DrawPicture(GetMapTexture(m_nPreviousMap, f.picture), at, 1.0f, f.colour, false);
        if (!f.loose) DrawPicture(pin, at, 1.0f, f.colour, false);
    }
}

// Brings the new flags into the panel one at a time, borrowing the first hand's flight for all of
// them. Render2D moves that flight through FlagSlide before this runs.
void ClassGeography::FlagsSlideUp() {
    int visible[kPanelFlags];
    int count = 0;
    for (int i = 0; i < m_nTargetCount && count < kPanelFlags; ++i) {
        // Waiting flags stand at exactly 330, so a smaller y means the flag has a place in the
        // panel.
        if (m_aTargets[i].slot.y < kWaitingY) visible[count++] = i;
    }
    Hand& first = m_aHands[0];
    for (int v = 0; v < count; ++v) {
        const Target& t = m_aTargets[visible[v]];
        // The flag in flight is left out because FlagSlide draws it.
        if (m_abSlid[v] && t.flag != first.flightFlag) DrawPicture(MapTexture(t.flag), GdPoint(t.slot), kGdfPanelScale, kGdColSlidIn, true);
    }
    int slid = 0;
    for (int v = 0; v < count; ++v) {
        if (m_abSlid[v]) {
            ++slid;
            continue;
        }
        // The next flag starts only when the one before has arrived.
        if (first.inFlight) break;
        const Target& t = m_aTargets[visible[v]];
        first.home = t.slot;
        first.flight = CVector2D(t.slot.x, t.slot.y + 200.0f);
        first.flightFlag = t.flag;
        first.inFlight = true;
        // Marked at launch, not on arrival. When the last flag is marked the slide-in ends, and
        // that flag finishes its flight in normal play.
        m_abSlid[v] = true;
        return;
    }
    if (slid >= kPanelFlags || slid >= m_nTargetCount || slid >= count) m_bSlideUp = false;
}

// Halves the distance to home each frame: from 250 units it is 125, 62.5 and so on to under 2
// after seven steps, and the next call ends the flight. Clearing the flight flag lets DrawFlags
// show it in its place.
void ClassGeography::FlagSlide(int player) {
    Hand& hand = m_aHands[player];
    if (std::fabs(hand.flight.x - hand.home.x) < 3.0f && std::fabs(hand.flight.y - hand.home.y) < 3.0f) {
        hand.flightFlag = -1;
        hand.inFlight = false;
        return;
    }
    hand.flight = CVector2D((hand.flight.x + hand.home.x) * 0.5f, (hand.flight.y + hand.home.y) * 0.5f);
    DrawPicture(MapTexture(hand.flightFlag), GdPoint(hand.flight), 1.0f, kGdColNormal, true);
}

void ClassGeography::PenaltyTime() {
    const CVector2D p = m_Penalty;
    // The midpoint to the clock is averaged twice more with the start, so each frame covers an
    // eighth of the way: from x = 160 the sign moves to 140.
    CVector2D q((p.x + 0.0f) * 0.5f, (p.y + kGdfPenaltyY) * 0.5f);
    for (int i = 0; i < 2; ++i) q = CVector2D((q.x + p.x) * 0.5f, (q.y + p.y) * 0.5f);
    m_Penalty = q;
    CTexture* minus = GameTexture(kMinusFive);
    DrawPicture(minus, GdPoint(CVector2D(q.x + 2.0f, q.y + 2.0f)), 1.0f, kGdColPenalty, false);
    DrawPicture(minus, GdPoint(q), 1.0f, kGdColPenalty, false);
    if (std::fabs(q.x) < 3.0f && std::fabs(q.y - kGdfPenaltyY) < 3.0f) {
        m_bPenaltyFlying = false;
        // The time is charged on arrival, and the flying mark is cleared first so that a new miss
        // can send another sign.
        SubtractTime(5.0f);
    }
}

// Draws a pulsing cross on each open target and the pinned picture with its pin on each finished
// one, and places the star in two-player games.
void ClassGeography::DrawPinGuides() {
    m_fPulse += 0.05f;
    if (m_bTwoPlayers && !m_bBonusShown) {
        int candidates[kMaxTargets];
        int n = 0;
        for (int i = 0; i < m_nStageCount; ++i) {
            // Only regions whose flag is in the panel qualify, so the star stands on a target that
            // can be reached now.
            if (!m_aTargets[i].pinned && m_aTargets[i].slot.y != kWaitingY) candidates[n++] = i;
        }
        if (n > 0) {
            // A target chosen earlier is kept, as after an information box; a new one is drawn
            // only once the last was pinned.
            if (m_nBonusTarget == -1) m_nBonusTarget = candidates[GdRandomBelow(n)];
            const CVector2D at = m_aTargets[m_nBonusTarget].position;
            // The y value already contains its aspect factor, so only x is scaled.
            SpawnEffect("star", CVector2D(at.x * CSprite2d::s_gPAR_x, at.y), 0, true);
            m_bBonusShown = true;
        }
    }
    CTexture* cross = GameTexture(kCrossSlot);
    CTexture* pin = GameTexture(kPinSlot);
    const float parX = CSprite2d::s_gPAR_x, parY = CSprite2d::s_gPAR_y;
    for (int i = 0; i < m_nStageCount; ++i) {
        // The star stands in for the cross here. The index goes back to -1 on a pin, so the
        // finished target is drawn like the others.
        if (i == m_nBonusTarget) continue;
        const Target& t = m_aTargets[i];
        if (!t.pinned) {
            // The scale swings about 1, within 2/3 and 4/3, while the pulse runs from 1 to 5 in
            // steps of 0.05.
            const float s = (3.0f + std::cos(m_fPulse)) / 3.0f;
            if (m_fPulse > 5.0f) m_fPulse = 1.0f;
            if (cross != nullptr) {
                const CVector2D c = GdPoint(CVector2D(t.position.x + 3.0f * s, t.position.y + 3.0f * s));
                // The shadow works against the cross: dividing by the scale makes it smaller and
                // fainter as the cross grows, with alpha 41 at scale 4/3 and 82 at 2/3. Three
                // corners are clear, so it fades out across the picture.
                const float hw = 0.25f * float(cross->GetWidth()) * parX / s;
                const float hh = 0.25f * float(cross->GetHeight()) * parY / s;
                const CRGBA clear(0, 0, 0, 0);
                CSprite2d::DrawRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh, cross, clear, clear, clear,
                                    CRGBA(0, 0, 0, uint8_t(int(55.0f / s))), CVector2D(0.0f, 0.0f),
                                    CVector2D(1.0f, 1.0f));
            }
            DrawPicture(cross, GdPoint(t.position), s, kGdColRed, false);
        } else {
            const CVector2D at = GdPoint(t.position);
            DrawPicture(MapTexture(t.pinnedPicture), at, 0.7f, kGdColNormal, false);
            if (pin != nullptr && cross != nullptr) {
                // The pin takes its size from the cross texture, not its own, so both textures
                // must be there.
                const float hw = 0.7f * float(cross->GetWidth()) * parX;
                const float hh = 0.7f * float(cross->GetHeight()) * parY;
                CSprite2d::DrawRect(at.x - hw, at.y - hh, at.x + hw, at.y + hh, pin, t.pinColour,
                                    CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
            }
        }
    }
}

void ClassGeography::DrawFlags() {
    for (int i = 0; i < m_nTargetCount; ++i) {
        const Target& t = m_aTargets[i];
        if (t.pinned) continue;
        bool hidden = false;
        for (const Hand& hand : m_aHands) {
            // The holding mark is tested along with the image, because flag id 2 has the same
            // value as the open hand.
            hidden = hidden || (hand.holding && hand.image == t.flag) || hand.flightFlag == t.flag;
        }
        if (!hidden) DrawPicture(MapTexture(t.flag), GdPoint(t.slot), kGdfPanelScale, kGdColNormal, true);
    }
}

void ClassGeography::DrawScore() {
    CFont::SetColor(m_fScorePercent >= kPassPercent ? kGdColScore : kGdColScoreBad);
    // The number has to be handed over before PrintKey formats the text that shows it.
    CFont::AddFormatParamNum(m_fScorePercent);
    PrintKey("MGGE_SCORE", GdPoint(CVector2D(200.0f, -185.0f)), CFont::Details.colour, false);
}

void ClassGeography::DrawSuddenDeath() {
    CFont::SetFontStyle(6);
    CFont::SetScale(TextSizeEnum::SMALL);
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetDropShadow(1, CRGBA(0, 0, 0, 255));
    CFont::Details.flags |= CFontDetails::kOutline;
    HUD2Player* hud = TwoPlayerHud();
    // Uses the clock's usual place when there is no HUD element.
    const CVector2D timer = hud != nullptr ? CVector2D(hud->m_afTimerPos[0], hud->m_afTimerPos[1]) : CVector2D(0, -185);
    char16_t text[kGdFormatted] = {};
    CFont::FormatText(text, TextManager::Get("TPM_SUDDENDEATH"), kGdFormatted);
    CFont::SetColor(kGdColSuddenDeath);
    const CVector2D at = GdPoint(CVector2D(timer.x, timer.y + 20.0f));
    CFont::PrintString(at.x, at.y, text);
    CFont::Details.flags &= uint8_t(~CFontDetails::kOutline);
}

// Changes the hand's state, so DrawCursor calls it once per frame. A hand snaps within 20 units
// and lets go beyond 40, which keeps it from flickering at the edge; CheckPinned uses the same
// radius for the drop.
int ClassGeography::SnapScan(int player) {
    Hand& hand = m_aHands[player];
    // The nearest-first scan from the last target; a hand stays snapped
    // while any cross is within its doubled radius.
    for (int i = m_nStageCount - 1; i >= 0; --i) {
        const Target& t = m_aTargets[i];
        if (t.pinned || GdDistance(t.position, hand.cursor) > hand.snapRadius) continue;
        if (!hand.snapped) {
            hand.snapped = true;
            hand.snapRadius *= 2.0f;
            hand.snap = t.position;
        }
        return i;
    }
    if (hand.snapped) {
        hand.snapped = false;
        hand.snapRadius *= 0.5f;
    }
    return -1;
}

// Draws a carried flag on the cross it has snapped to, but an empty hand at the true cursor. Drops
// are still judged at the true cursor. SnapScan runs before the hint, which reads the snap point
// and radius it sets.
void ClassGeography::DrawCursor(int player) {
    Hand& hand = m_aHands[player];
    const CVector2D p0 = GdPoint(hand.cursor);
    const int reach = SnapScan(player);
    const CVector2D p = GdPoint(reach >= 0 ? m_aTargets[reach].position : hand.cursor);
    if (!m_bMapChange && !hand.inFlight) DrawCursorHint(player);
    if (!hand.holding && hand.image == kOpenHand) {
        DrawPicture(GameTexture(kOpenHandSlot), p0, kGdfCursorScale, hand.colour, false);
        return;
    }
    if (hand.holding) {
        CRGBA held = kGdColHeld;
        if (m_bTwoPlayers && hand.blinking) {
            // Five frames almost invisible, then five at normal strength, to warn that the hold
            // limit is near.
            held.alpha = hand.blinkCounter % 10 < 5 ? 5 : 185;
            ++hand.blinkCounter;
        }
        DrawPicture(MapTexture(hand.image), p, kGdfCursorScale, held, true);
        if (reach >= 0) DrawPicture(GameTexture(kHandHalo), p, kGdfHaloScale, kGdColHand, false);
        DrawPicture(GameTexture(kClosedHand), p, kGdfCursorScale, hand.colour, false);
    }
}

// Prints the region's name above the hand, for the flag carried or else the free panel flag under
// the cursor, which is also enlarged.
void ClassGeography::DrawCursorHint(int player) {
    const Hand& hand = m_aHands[player];
    CFont::SetScale(TextSizeEnum::SMALL);
    bool near = false;
    for (int i = m_nStageCount - 1; i >= 0 && !near; --i) {
        near = !m_aTargets[i].pinned && GdDistance(m_aTargets[i].position, hand.cursor) <= hand.snapRadius;
    }
    const CVector2D hint = near ? hand.snap : hand.cursor;
    CFont::SetJustification(JustificationEnum::CENTRE);
    const CVector2D text = GdPoint(CVector2D(hint.x, hint.y - kGdfHintRise));
    if (!hand.holding) {
        for (int i = m_nStageCount - 1; i >= 0; --i) {
            const Target& t = m_aTargets[i];
            if (t.pinned || GdDistance(t.slot, hand.cursor) > kPickReach || m_bMapChange) continue;
            bool taken = false;
            for (const Hand& h : m_aHands) taken = taken || (h.holding && h.image == t.flag) || h.flightFlag == t.flag;
            // A flag that is carried or in flight gets neither name nor enlarged picture, as its
            // place is empty.
            if (taken) break;
            // When both players point at the same flag, the first hand has already drawn the large
            // picture, so the second adds only its name.
            const bool shared = player == 1 && GdDistance(t.slot, m_aHands[0].cursor) <= kPickReach;
            if (!shared) {
                const CVector2D at = GdPoint(t.slot);
                DrawPicture(MapTexture(t.flag), CVector2D(at.x + 2.0f, at.y + 2.0f), 1.0f, kGdColBlack, true);
                DrawPicture(MapTexture(t.flag), at, 1.0f, kGdColNormal, true);
            }
            PrintKey(t.nameKey, text, hand.colour, true);
            break;
        }
    } else {
        for (int i = 0; i < m_nTargetCount; ++i) {
            // Searched by flag id, since the hand's image holds the id and not the table index.
            if (m_aTargets[i].flag != hand.image) continue;
            PrintKey(m_aTargets[i].nameKey, text, hand.colour, true);
            break;
        }
    }
    // Puts the text size back, so that text drawn later does not come out small.
    CFont::SetScale(TextSizeEnum::GENERIC);
}
