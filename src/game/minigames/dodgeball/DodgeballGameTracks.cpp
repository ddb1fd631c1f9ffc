/*
 * Lets action tree nodes drive the running dodgeball match, mostly through the global
 * g_pDodgeballGame, and otherwise through two hooks and the weapon effects' cross hairs. Begin
 * keeps the context and does the main work; the tracks that last longer carry on in Update and
 * tidy up in End. Update and End find their ped through the context Begin kept, so Begin has to
 * come first. The game pointer may be null and is tested before use. Flags are fetched as a copy,
 * changed and written back whole, so the other bits keep their values.
 */
#include "game/minigames/dodgeball/DodgeballGameTracks.h"

#include <cstdio>
#include <iterator>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/hud/UnicodeText.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/peds/Ped.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/WeaponEffects.h"

// Null until a HUD installs it; the tracks go through ShowSecondLine below, which tests it, so a
// timer can run with nothing to draw on.
void (*DodgeballGameTimerTrack::s_pShowSecondLine)(const char16_t*) = nullptr;
// Both this pointer and the mask it returns may be null, so Begin and End of the camera track test
// the two in turn.
uint32_t* (*DodgeballCameraViewTrack::s_pArenaTrackMask)() = nullptr;

// Makes a track's stored field table, its class name and its layout in one go. The name is the
// class identifier turned into text, so renaming a class changes the name the trees know it by.
// The number in each field entry is its byte offset and has to agree with the offset noted beside
// the member in the header.
#define MF_TRACK(Class, ...)                                 \
    namespace {                                              \
    const StoredField k##Class##Fields[] = {__VA_ARGS__};    \
    }                                                        \
    ActionTreeName Class::m_MembersClassName(#Class);        \
    AT_TRACK_LAYOUT(Class, k##Class##Fields)

MF_TRACK(DodgeballSetMessageTrack, AT_STORED_FIELD(DodgeballSetMessageTrack, m_Message, 24, String));
MF_TRACK(DodgeballGameTimerTrack, AT_STORED_FIELD(DodgeballGameTimerTrack, m_Format, 24, String),
         AT_STORED_FIELD(DodgeballGameTimerTrack, m_fDuration, 28, F32),
         AT_STORED_FIELD(DodgeballGameTimerTrack, m_bCountDown, 32, S32),
         AT_STORED_FIELD(DodgeballGameTimerTrack, m_bWholeSeconds, 36, S32),
         AT_STORED_FIELD(DodgeballGameTimerTrack, m_bClearLine, 40, S32));
MF_TRACK(DodgeballResetTrack, AT_STORED_FIELD(DodgeballResetTrack, m_bReset, 24, S32));
MF_TRACK(DodgeballSetTurnTrack, AT_STORED_FIELD(DodgeballSetTurnTrack, m_nTurn, 24, S32));
MF_TRACK(DodgeballPedSetDuckTrack, AT_STORED_FIELD(DodgeballPedSetDuckTrack, m_fDuck, 24, F32));
MF_TRACK(DodgeballCameraViewTrack, AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[0], 24, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[1], 28, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[2], 32, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[3], 36, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[4], 40, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[5], 44, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[6], 48, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bView[7], 52, S32),
         AT_STORED_FIELD(DodgeballCameraViewTrack, m_bRestore, 56, S32));
MF_TRACK(CDodgeballPedMarkerTrack, AT_STORED_FIELD(CDodgeballPedMarkerTrack, m_nSlot, 24, S32),
         AT_STORED_FIELD(CDodgeballPedMarkerTrack, m_nRed, 28, S32),
         AT_STORED_FIELD(CDodgeballPedMarkerTrack, m_nGreen, 32, S32),
         AT_STORED_FIELD(CDodgeballPedMarkerTrack, m_nBlue, 36, S32),
         AT_STORED_FIELD(CDodgeballPedMarkerTrack, m_fSize, 40, F32),
         AT_STORED_FIELD(CDodgeballPedMarkerTrack, m_fAngle, 44, F32),
         AT_STORED_FIELD(CDodgeballPedMarkerTrack, m_fHeight, 48, F32));
MF_TRACK(CDodgeballChangePlayerTrack, AT_STORED_FIELD(CDodgeballChangePlayerTrack, m_bKeepTarget, 24, S32),
         AT_STORED_FIELD(CDodgeballChangePlayerTrack, m_bAllowOut, 28, S32),
         AT_STORED_FIELD(CDodgeballChangePlayerTrack, m_bMakeLead, 32, S32),
         AT_STORED_FIELD(CDodgeballChangePlayerTrack, m_bByStick, 36, S32));
MF_TRACK(CDodgeballSetGameFlagTrack, AT_STORED_FIELD(CDodgeballSetGameFlagTrack, m_nBit, 24, S32),
         AT_STORED_FIELD(CDodgeballSetGameFlagTrack, m_bValue, 28, S32));
// Shared by the two ped flag tracks: the second derives from the first and adds no data, so the
// same offsets hold for both.
#define MF_PED_FLAG_FIELDS(Class)                                                                           \
    AT_STORED_FIELD(Class, m_nBit, 24, S32), AT_STORED_FIELD(Class, m_bValue, 28, S32),                     \
        AT_STORED_FIELD(Class, m_bRepeat, 32, S32), AT_STORED_FIELD(Class, m_bInvertAtEnd, 36, S32)
MF_TRACK(CDodgeballSetPedFlagTrack, MF_PED_FLAG_FIELDS(CDodgeballSetPedFlagTrack));
MF_TRACK(CDodgeballTargetSetPedFlagTrack, MF_PED_FLAG_FIELDS(CDodgeballTargetSetPedFlagTrack));
#undef MF_PED_FLAG_FIELDS
MF_TRACK(DodgeballGameIdleTrack, AT_STORED_FIELD(DodgeballGameIdleTrack, m_nUnused, 24, S32));
#undef MF_TRACK

namespace {

// Signed, so that differences between two readings can be compared with the -1 that marks an
// unpaused timer.
int NowMs() { return static_cast<int>(CTimer::m_snTimeInMilliseconds); }

void ShowSecondLine(const char16_t* text) {
    if (DodgeballGameTimerTrack::s_pShowSecondLine != nullptr) DodgeballGameTimerTrack::s_pShowSecondLine(text);
}

// Writes one bit of a participant's flags; nothing for a ped outside the nine.
void SetPedBit(CPed* ped, int bit, bool on) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return;
    const int index = game->GetPedIndex(ped);
    if (index < 0) return;
    // This is a copy: without the SetPedFlags call below the change would be lost.
    DodgeballFlags flags = game->GetPedFlags(index);
    flags.Set(bit, on);
    game->SetPedFlags(index, flags);
}

}  // namespace

// Stamps the message with the current time as it is set, so its age can be measured from this
// moment. Without a game nothing is set, yet Begin still returns true.
bool DodgeballSetMessageTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (g_pDodgeballGame != nullptr) {
        g_pDodgeballGame->SetMessage(m_Message.GetString());
        g_pDodgeballGame->m_nMessageTime = NowMs();
    }
    return true;
}

// These defaults give a five second count-down with fractions that clears the HUD line before and
// after; the format stays null, so the text is empty until a tree supplies one.
void DodgeballGameTimerTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Format.SetString(nullptr);
    m_fDuration = 5.0f;
    m_bCountDown = 1;
    m_bWholeSeconds = 0;
    m_bClearLine = 1;
}

// Starts unpaused from the current time. A line left by an earlier text is cleared first when
// m_bClearLine is set.
bool DodgeballGameTimerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_nPausedMs = -1;
    m_nStartMs = NowMs();
    if (m_bClearLine != 0) ShowSecondLine(nullptr);
    return true;
}

// Derives the time from the start stamp rather than adding up the step it is passed, which is why
// a pause has to move the stamp.
bool DodgeballGameTimerTrack::Update(float) {
    const int now = NowMs();
    // On the first paused update the time run so far is kept, and later ones leave it alone, so it
    // stays frozen at the moment of the pause.
    if (g_pDodgeballGame != nullptr && g_pDodgeballGame->GetGameFlags().Test(DodgeballGameFlags::Paused)) {
        if (m_nPausedMs < 0) m_nPausedMs = now - m_nStartMs;
        return true;
    }
    // Moves the start forward by the length of the pause. Started at 1000 and paused at 3000, the
    // timer keeps 2000; resumed at 9000, the start becomes 7000 and the elapsed time is still
    // 2000.
    if (m_nPausedMs > 0) {
        m_nStartMs = now - m_nPausedMs;
        m_nPausedMs = -1;
    }
    float t = static_cast<float>(now - m_nStartMs) / 1000.0f;
    if (m_bCountDown != 0) t = m_fDuration - t;
    // Skips a number above the duration. Counting down from 5, the very first instant has t = 5
    // and would print 6; a millisecond later t is 4.999 and 5 is printed.
    if (static_cast<float>(static_cast<int>(t) + 1) > m_fDuration) return true;
    char text[100] = {};
    // The conversion in the format must fit m_bWholeSeconds: an integer one when it is set, a
    // floating one when it is not. One is added either way, so with t = 3.5 the line gets 4 or
    // 4.5. A null or empty format shows an empty line.
    const char* format = m_Format.GetString();
    if (format != nullptr && format[0] != '\0') {
        // The format is the tree's: it gets exactly one number, and the
        // result is cut to the line.
        if (m_bWholeSeconds != 0)
            std::snprintf(text, sizeof(text), format, static_cast<int>(t) + 1);
        else
            std::snprintf(text, sizeof(text), format, static_cast<double>(t + 1.0f));
    }
    // The converted text lives in the track, not on the stack, so the pointer handed to the HUD
    // still holds after Update returns.
    AsciiToUnicode(text, m_Text);
    ShowSecondLine(m_Text);
    // In a count-down this turns false once the duration is used up, with 1 as the last number
    // shown.
    return t > 0.0f;
}

bool DodgeballGameTimerTrack::End() {
    if (m_bClearLine != 0) ShowSecondLine(nullptr);
    return true;
}

// A nonzero m_bReset picks ResetBall, zero picks FreeBall; without a game neither happens.
bool DodgeballResetTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (g_pDodgeballGame == nullptr) return true;
    if (m_bReset != 0)
        g_pDodgeballGame->ResetBall();
    else
        g_pDodgeballGame->FreeBall();
    return true;
}

// Works in two steps: the game flags say which team is current and whether the ball is free, then
// each team's lead gets or loses MyTurn to match. CurTeam clear means the first team, set means
// the second.
bool DodgeballSetTurnTrack::Begin(ActionContext*) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return true;
    DodgeballGameFlags flags = game->GetGameFlags();
    bool first = false, second = false;
    switch (m_nTurn) {
        case Switch:
            // The flip comes before the reads below. If the first team was current, CurTeam
            // becomes set, first is false and second is true.
            flags.Set(DodgeballGameFlags::CurTeam, !flags.Test(DodgeballGameFlags::CurTeam));
            flags.Set(DodgeballGameFlags::FreeBall, false);
            first = !flags.Test(DodgeballGameFlags::CurTeam);
            second = !first;
            break;
        case First:
            flags.Set(DodgeballGameFlags::CurTeam, false);
            flags.Set(DodgeballGameFlags::FreeBall, false);
            first = true;
            break;
        case Second:
            flags.Set(DodgeballGameFlags::CurTeam, true);
            flags.Set(DodgeballGameFlags::FreeBall, false);
            second = true;
            break;
        // Neither lead has the turn, and CurTeam keeps its last value, so a later Switch still
        // knows whom to switch from.
        case None: flags.Set(DodgeballGameFlags::FreeBall, true); break;
        // Both leads get the turn while the ball is free; CurTeam is again left as it was.
        case All:
            flags.Set(DodgeballGameFlags::FreeBall, true);
            first = second = true;
            break;
        // An unknown value leaves both the game flags and the leads untouched.
        default: return true;
    }
    game->SetGameFlags(flags);
    // Participants 0 and 4 stand for their teams here, being the first of each; what comes back is
    // the index of the present lead.
    const int leads[2] = {game->GetLeadPedIndex(0), game->GetLeadPedIndex(4)};
    const bool turns[2] = {first, second};
    for (int t = 0; t < 2; ++t) {
        // MyTurn is written on the leads alone. Other members keep whatever bit they have.
        DodgeballFlags lead = game->GetPedFlags(leads[t]);
        lead.Set(DodgeballFlags::MyTurn, turns[t]);
        game->SetPedFlags(leads[t], lead);
    }
    return true;
}

// Writes the ducking amount once into the participant's record. End does not undo it, so it holds
// until something else writes it.
bool DodgeballPedSetDuckTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (g_pDodgeballGame != nullptr)
        if (CDodgeballPed* record = g_pDodgeballGame->GetDodgeballPed(DodgeballContextPed(context)))
            record->m_fDuckingPercent = m_fDuck;
    return true;
}

void DodgeballCameraViewTrack::Reset() {
    m_bKeepNodeAlive = 0;
    for (int32_t& bit : m_bView) bit = 1;
    m_bRestore = 0;
}

// Replaces the whole mask with bits 0 to 7 taken from m_bView. Entries 0 and 4 alone give 0x11,
// all eight give 0xFF, and higher bits are cleared. The old mask is saved first, whether or not it
// will be restored.
bool DodgeballCameraViewTrack::Begin(ActionContext* context) {
    m_pContext = context;
    uint32_t* mask = s_pArenaTrackMask != nullptr ? s_pArenaTrackMask() : nullptr;
    if (mask == nullptr) return true;
    m_nSavedMask = *mask;
    m_bSaved = true;
    uint32_t bits = 0;
    for (int i = 0; i < 8; ++i)
        if (m_bView[i] != 0) bits |= 1u << i;
    *mask = bits;
    return true;
}

// Asks for the mask again instead of keeping the pointer from Begin, since the camera may have
// gone in between. m_bSaved stops a restore when Begin found no mask to save.
bool DodgeballCameraViewTrack::End() {
    uint32_t* mask = s_pArenaTrackMask != nullptr ? s_pArenaTrackMask() : nullptr;
    if (m_bRestore != 0 && m_bSaved && mask != nullptr) *mask = m_nSavedMask;
    return true;
}

void CDodgeballPedMarkerTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_nSlot = 0;
    m_nRed = m_nGreen = m_nBlue = 255;
    m_fSize = 1.0f;
    m_fAngle = 0.02f;
    m_fHeight = 0.0f;
}

// Draws at once, so the marker is there before the first regular update. The result is ignored: a
// ped who is not the player's lead is turned away by the next Update.
bool CDodgeballPedMarkerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    Update(0.0f);
    return true;
}

// Places the marker anew on every call so that it follows the ped, and returns false as soon as
// the owner is no longer the player's lead.
bool CDodgeballPedMarkerTrack::Update(float) {
    const DodgeballOwner owner = DodgeballOwnerOf(m_pContext);
    if (!owner.IsPlayersLead()) return false;
    const CVector at = owner.ped->GetPosition() + CVector(0.0f, 0.0f, m_fHeight);
    CWeaponEffects::SetTargetCrossHair3D(m_nSlot, at, CVector(0.0f, 0.0f, 1.0f), m_fAngle, m_fSize);
    // The colours are cut to their low byte, so values belong in 0 to 255; 256 would come out as
    // 0.
    CWeaponEffects::SetTargetCrossHairColor(m_nSlot, static_cast<unsigned char>(m_nRed & 0xFF),
                                            static_cast<unsigned char>(m_nGreen & 0xFF),
                                            static_cast<unsigned char>(m_nBlue & 0xFF), 255, 255);
    return true;
}

// Clears by slot number alone, so two markers running at once need different slots.
bool CDodgeballPedMarkerTrack::End() {
    CWeaponEffects::ClearTargetCrossHair(m_nSlot);
    return true;
}

void CDodgeballChangePlayerTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_bKeepTarget = m_bAllowOut = m_bMakeLead = m_bByStick = 0;
}

// By stick, an unchanged choice only means that nobody has been picked yet, so it does not count
// as finished there.
bool CDodgeballChangePlayerTrack::Finished() const {
    return (m_bByStick == 0 && m_nCurrent == m_nFirst) || m_bMakeLead != 0;
}

// Tells the game about the change from m_nFirst to m_nCurrent, either as a preview while the track
// runs or as the final switch from End.
void CDodgeballChangePlayerTrack::Select(bool finishing) {
    CDodgeballGame* game = g_pDodgeballGame;
    CPed* owner = DodgeballContextPed(m_pContext);
    if (game == nullptr) return;
    // Turns members into participant indices: team 1, member 2 becomes 1 * 4 + 2 = 6.
    const int f = m_nTeam * kDodgeballTeamSize + m_nFirst;
    const int c = m_nTeam * kDodgeballTeamSize + m_nCurrent;
    TargetingSystem* targeting = owner != nullptr ? owner->GetTargetingSystem() : nullptr;
    if (finishing) {
        game->SelectPlayerFinish(f, c, m_bAllowOut != 0);
    } else {
        game->SelectPlayer(f, c, m_bAllowOut != 0);
        if (targeting != nullptr) targeting->SetTarget(game->GetPed(c));
    }
    // Applies to the preview and the finish alike, so the chosen mate stays targeted only with
    // m_bKeepTarget set.
    if (m_bKeepTarget == 0 && targeting != nullptr) targeting->SetTarget(nullptr);
}

// Finds the owner's team and place, steps to the next member unless the stick is to choose, then
// either hands over the lead at once or starts a preview. It returns false when there is nothing
// left for Update to do.
bool CDodgeballChangePlayerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CDodgeballGame* game = g_pDodgeballGame;
    if (game == nullptr) return false;
    const int index = game->GetPedIndex(DodgeballContextPed(context));
    m_nTeam = index >= 4 ? 1 : 0;
    // Index 6 gives team 1, member 2. A ped who takes no part has a negative index and is treated
    // as member 0 of team 0.
    m_nFirst = m_nCurrent = index >= 4 ? index - 4 : (index < 0 ? 0 : index);
    if (m_bByStick == 0) {
        if (m_bAllowOut != 0) {
            m_nCurrent = (m_nCurrent + 1) & 3;
        } else {
            // Walks round the four members, with & 3 wrapping 3 to 0, until one is in the game.
            // From member 2 with 3 out it ends on 0; coming back to the start means no mate is
            // left.
            do {
                m_nCurrent = (m_nCurrent + 1) & 3;
            } while (m_nCurrent != m_nFirst &&
                     !game->GetPedFlags(m_nTeam * kDodgeballTeamSize + m_nCurrent).Test(DodgeballFlags::InGame));
            if (m_nCurrent == m_nFirst) return false;
        }
    }
    // Making the lead needs no preview, so SetLead is called directly, and Finished keeps End from
    // selecting again.
    if (m_bMakeLead != 0) {
        game->SetLead(m_nTeam * kDodgeballTeamSize + m_nCurrent);
        return false;
    }
    Select(false);
    return true;
}

// Picks the mate nearest to a point the stick throws out from the owner. This also runs after a
// step made in Begin, so the stick can still change that choice.
bool CDodgeballChangePlayerTrack::Update(float) {
    CDodgeballGame* game = g_pDodgeballGame;
    if (Finished() || game == nullptr) return false;
    CPed* owner = DodgeballContextPed(m_pContext);
    const ActionIntention* intention = owner != nullptr ? owner->GetActionIntention() : nullptr;
    // A stick near rest keeps the present choice instead of picking from a meaningless direction.
    if (intention == nullptr || intention->m_fThrottle <= 0.1f) return true;
    CVector direction = intention->m_IntentionVectors[0];
    direction.z = 0.0f;
    // The point lies up to ten units ahead for a full throttle of 1; a throttle of 0.5 puts it
    // five units away.
    const CVector aim = owner->GetPosition() + direction * (intention->m_fThrottle * 10.0f);
    CVector positions[kDodgeballParticipants];
    game->GetPos(positions, kDodgeballParticipants);
    const int self = game->GetPedIndex(owner);
    int best = -1;
    float bestDistance = 1e21f;
    for (int member = 0; member < kDodgeballTeamSize; ++member) {
        const int index = m_nTeam * kDodgeballTeamSize + member;
        // The owner himself and empty places are passed over, so the result is always a mate who
        // exists.
        if (index == self || game->GetPed(index) == nullptr) continue;
        if (m_bAllowOut == 0 && !game->GetPedFlags(index).Test(DodgeballFlags::InGame)) continue;
        // Squared distances order the same way as real ones and save the root. The strict
        // comparison gives a tie to the lower member.
        const float d = (positions[index] - aim).MagnitudeSqr();
        if (d < bestDistance) {
            bestDistance = d;
            best = member;
        }
    }
    // Selects only when the choice changes, not on each frame the stick is held. best stays -1
    // when nobody qualifies.
    if (best >= 0 && best != m_nCurrent) {
        m_nCurrent = best;
        Select(false);
    }
    return true;
}

// Carries out the last previewed choice, unless the track already made its mate the lead or never
// moved off the owner.
bool CDodgeballChangePlayerTrack::End() {
    if (Finished()) return false;
    Select(true);
    return true;
}

bool CDodgeballSetGameFlagTrack::Begin(ActionContext* context) {
    m_pContext = context;
    if (g_pDodgeballGame == nullptr) return true;
    DodgeballGameFlags flags = g_pDodgeballGame->GetGameFlags();
    flags.Set(m_nBit, m_bValue != 0);
    g_pDodgeballGame->SetGameFlags(flags);
    return true;
}

CPed* CDodgeballSetPedFlagTrack::Subject() const { return DodgeballContextPed(m_pContext); }

bool CDodgeballSetPedFlagTrack::Begin(ActionContext* context) {
    m_pContext = context;
    SetPedBit(Subject(), m_nBit, m_bValue != 0);
    return true;
}

// With m_bRepeat the bit is written again on each update, which holds it against other writers.
bool CDodgeballSetPedFlagTrack::Update(float) {
    if (g_pDodgeballGame == nullptr) return false;
    if (m_bRepeat != 0) Begin(m_pContext);
    return true;
}

// Writes the opposite of m_bValue, not the state found at Begin: a bit set by the track is cleared
// even if it was set beforehand.
bool CDodgeballSetPedFlagTrack::End() {
    if (g_pDodgeballGame != nullptr && m_bInvertAtEnd != 0) SetPedBit(Subject(), m_nBit, m_bValue == 0);
    return true;
}

// Goes from the owner through his targeting system to the target, read afresh on each call. A
// missing owner or targeting system gives null.
CPed* CDodgeballTargetSetPedFlagTrack::Subject() const {
    CPed* owner = DodgeballContextPed(m_pContext);
    const TargetingSystem* targeting = owner != nullptr ? owner->GetTargetingSystem() : nullptr;
    return targeting != nullptr ? GetEntityAsPed(targeting->GetTarget()) : nullptr;
}

// Unlike the base track, it returns false when there is no ped to write to.
bool CDodgeballTargetSetPedFlagTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* target = Subject();
    if (g_pDodgeballGame == nullptr || target == nullptr) return false;
    SetPedBit(target, m_nBit, m_bValue != 0);
    return true;
}

// Passes on the result of Begin, so a repeating track returns false once the target is lost, and
// writes to the new ped if the target changes.
bool CDodgeballTargetSetPedFlagTrack::Update(float) {
    if (g_pDodgeballGame == nullptr) return false;
    if (m_bRepeat != 0) return Begin(m_pContext);
    return true;
}
