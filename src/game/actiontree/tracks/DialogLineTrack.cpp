/*
 * Plays one line of a conversation as a track: it queues the speech, shows the subtitle of a line
 * without speech, turns the pair to face each other, sets the camera and moves on to the node's
 * single child. Begin picks the speaker and queues the event, the speech callbacks answer false
 * until the delays have run, Update keeps the node alive while the line lasts, and End cleans up
 * and plays the child. Shared state links successive lines: CurrentLine is the one the callbacks
 * answer for, and NextLine with CurNextLine records speech queued ahead, which the next Begin
 * picks up instead of queueing it again.
 */
#include "game/actiontree/tracks/DialogLineTrack.h"

#include <cstdio>
#include <strings.h>

#include "base/General.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/audio/SpeechEventNames.h"
#include "game/audio/SpeechManager.h"
#include "game/camera/controllers/ConvCamCtrl.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/SubtitleMgr.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFacialAnimControl.h"
#include "game/tuning/CameraButes.h"

namespace {

// The numbers are byte offsets in the stored record, in steps of four with strings included, so a
// field added or moved here must agree with the stored data.
const StoredField kDialogLineFields[] = {
    AT_STORED_FIELD(DialogLineTrack, m_fDelay, 24, F32),
    AT_STORED_FIELD(DialogLineTrack, m_fStartDelay, 28, F32),
    AT_STORED_FIELD(DialogLineTrack, m_Subtitle, 32, String),
    AT_STORED_FIELD(DialogLineTrack, m_SpeechEvent, 36, String),
    AT_STORED_FIELD(DialogLineTrack, m_nVariation, 40, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bAlternateSpeaker, 44, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bSetSpeaker, 48, S32),
    AT_STORED_FIELD(DialogLineTrack, m_nSpeaker, 52, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bConversationPose, 56, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bShowSubtitle, 60, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bPlaySpeech, 64, S32),
    AT_STORED_FIELD(DialogLineTrack, m_Shot, 68, String),
    AT_STORED_FIELD(DialogLineTrack, m_bReverseShot, 72, S32),
    AT_STORED_FIELD(DialogLineTrack, m_nShotTime, 76, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bPlayNextNode, 80, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bPreloadNext, 84, S32),
    AT_STORED_FIELD(DialogLineTrack, m_bSpeechOption, 88, S32),
};

// Why a dialogue line drops speech it no longer wants, and up to which
// priority.
constexpr int kDropReason = SpeechManager::kCancelDialogue;
constexpr int kDropPriority = 25;

uint32_t LineNow() { return CTimer::m_snTimeInMilliseconds; }

// Converts seconds to a stamp on the game timer and drops fractions of a millisecond: at 10000, a
// delay of 0.25 gives 10250.
uint32_t LineAfter(float seconds) { return LineNow() + static_cast<uint32_t>(1000.0f * seconds); }

bool LineHasText(const ActionTreeString& key) {
    const char* text = key.GetString();
    return text != nullptr && text[0] != '\0' && TextManager::Has(text);
}

// The only child of the node the context plays, or null.
ActionNode* LineSingleChild(const ActionContext* context) {
    // With two or more children there is no single way on, so the result is null and the line
    // neither preloads nor plays a follower. Preloading and End both use this choice, which keeps
    // the queued speech in step with the node played next.
    const ActionController* controller = context != nullptr ? context->m_pController : nullptr;
    const ActionNode* node = controller != nullptr ? controller->GetCurrentNode() : nullptr;
    return node != nullptr && node->GetChildCount() == 1 ? node->GetChild(0) : nullptr;
}

void LineFaceEachOther(CPed* a, CPed* b) {
    if (a == nullptr || b == nullptr) return;
    for (CPed* ped : {a, b}) {
        const CPed* other = ped == a ? b : a;
        CVector to = other->GetPosition() - ped->GetPosition();
        // The height difference is dropped so that the heading comes from the ground plane alone.
        // Peds on the same spot, or the same ped passed twice, give a zero vector with no
        // direction and keep their heading.
        to.z = 0.0f;
        if (to.MagnitudeSqr() <= 0.0f) continue;
        const float heading = CGeneral::GetHeading(to);
        ped->SetCurrentHeading(heading);
        ped->SetHeading(heading, false);
        ped->ResetMotionIntentionDirection();
    }
}

}  // namespace

AT_TRACK_LAYOUT(DialogLineTrack, kDialogLineFields);
ActionTreeName DialogLineTrack::m_MembersClassName("DialogLineTrack");

DialogLineTrack::DialogLineTrack() { ++RefCount; }

// Copies the settings but not the run-time state: the copy has no context, speaker or start of its
// own until Begin. It still counts in RefCount, because its destructor counts down.
DialogLineTrack::DialogLineTrack(const DialogLineTrack& other) : Track(other) {
    ++RefCount;
    m_fDelay = other.m_fDelay;
    m_fStartDelay = other.m_fStartDelay;
    m_Subtitle = other.m_Subtitle;
    m_SpeechEvent = other.m_SpeechEvent;
    m_nVariation = other.m_nVariation;
    m_bAlternateSpeaker = other.m_bAlternateSpeaker;
    m_bSetSpeaker = other.m_bSetSpeaker;
    m_nSpeaker = other.m_nSpeaker;
    m_bConversationPose = other.m_bConversationPose;
    m_bShowSubtitle = other.m_bShowSubtitle;
    m_bPlaySpeech = other.m_bPlaySpeech;
    m_Shot = other.m_Shot;
    m_bReverseShot = other.m_bReverseShot;
    m_nShotTime = other.m_nShotTime;
    m_bPlayNextNode = other.m_bPlayNextNode;
    m_bPreloadNext = other.m_bPreloadNext;
    m_bSpeechOption = other.m_bSpeechOption;
}

DialogLineTrack::~DialogLineTrack() {
    // The speech callbacks reach the line through CurrentLine, so it must not outlive the object.
    if (CurrentLine == this) CurrentLine = nullptr;
    // The cancel holds until the last line of the conversation is gone.
    if (--RefCount == 0) EndCurrentConversation = false;
}

// Restores the numeric settings only; the subtitle, speech event and shot strings keep their
// values.
void DialogLineTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_fDelay = 0.0f;
    m_fStartDelay = 0.0f;
    m_nVariation = 0;
    m_bAlternateSpeaker = 1;
    m_bSetSpeaker = 0;
    m_nSpeaker = 0;
    m_bConversationPose = 1;
    m_bShowSubtitle = 1;
    m_bPlaySpeech = 1;
    m_bReverseShot = 1;
    m_nShotTime = 0;
    m_bPlayNextNode = 1;
    m_bPreloadNext = 1;
    m_bSpeechOption = 0;
}

int DialogLineTrack::FindSpeechEvent(const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    for (int i = 0; i < NUM_SPEECH_EVENTS; ++i) {
        const char* entry = g_SpeechEvents[i];
        // The end marker is tested before the name, so asking for NUM_SPEECH_EVENTS itself gives
        // -1 rather than an index.
        if (entry == nullptr || strcasecmp(entry, "NUM_SPEECH_EVENTS") == 0) break;
        if (strcasecmp(entry, name) == 0) return i;
    }
    return -1;
}

// The two special values are resolved through m_pContext, which must be set first; other numbers
// are looked up as conversation participants.
CPed* DialogLineTrack::SpeakerPed(int speaker) const {
    CPed* own = conditionpeds::Ped(m_pContext);
    if (speaker == kSpeakerContextPed) return own;
    if (speaker == kSpeakerContextTarget) return conditionpeds::TargetAsPed(own);
    return g_ConversationSystem.GetPed(speaker);
}

// Removes the ped's speech by reason and priority, not just the preloaded event. The slot is
// cleared even when the ped is gone, since a slot left valid would keep Update from preloading
// again.
void DialogLineTrack::DropPreload(PreloadSlot& slot) {
    if (CPed* ped = slot.ped.Get()) SpeechManager::RemoveAllSpeechForPed(ped, kDropReason, kDropPriority);
    slot = PreloadSlot{};
}

void DialogLineTrack::ShowSubtitleNow() const {
    // Without the tuning data the text is still added, with whatever subtitle parameters were set
    // before.
    if (const CinematicButes* tuning = CinematicButes::s_pCinematicButes) {
        const SubtitleRect rect{tuning->m_nSubtitleRect0, tuning->m_nSubtitleRect1, tuning->m_nSubtitleRect2,
                                tuning->m_nSubtitleRect3};
        const CRGBA colour(static_cast<uint8_t>(tuning->m_nSubtitleRed), static_cast<uint8_t>(tuning->m_nSubtitleGreen),
                           static_cast<uint8_t>(tuning->m_nSubtitleBlue), static_cast<uint8_t>(tuning->m_nSubtitleAlpha));
        SubtitleMgr::SetParams(rect, false, CVector(tuning->m_fSubtitleScale0, tuning->m_fSubtitleScale1, 0.0f), colour);
    }
    SubtitleMgr::AddText(m_Subtitle.GetString(), kMinimumMs, 0);
}

void DialogLineTrack::SetCamera() const {
    const CinematicShotButes* shot = nullptr;
    if (m_Shot.GetString() != nullptr && m_Shot.GetString()[0] != '\0') shot = ConvCamCtrl::HelperGetShot(m_Shot.GetString());
    const bool named = shot != nullptr;
    // A shot name that is not found counts as no name. With neither a shot nor a reverse the
    // camera stays as it is; a reverse alone reuses the current shot with its two entities
    // swapped.
    if (!named && m_bReverseShot == 0) return;
    if (g_pConvCam == nullptr) return;
    ConvCamParams params;
    if (m_bReverseShot != 0) {
        if (shot == nullptr) shot = g_pConvCam->GetCurrentShot();
        params.m_pEntity0 = g_pConvCam->GetEntity(1);
        params.m_pEntity1 = g_pConvCam->GetEntity(0);
    }
    params.m_BlendMs = m_nShotTime;
    params.m_bSmooth = true;
    params.m_bDrift = false;
    params.m_bCheckCollision = true;
    params.m_pShot = shot;
    g_pConvCam->SetConvShot(params, false, true, false);
}

bool DialogLineTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CurrentLine = this;
    m_bPreloadPending = true;
    m_bStarted = false;

    if (IsParticipantSpeaker()) {
        // An explicit speaker wins over alternation. Alternating turns 0 into 1 and any other
        // value into 0.
        if (m_bSetSpeaker != 0)
            g_ConversationSystem.SetCurrentSpeaker(m_nSpeaker);
        else if (m_bAlternateSpeaker != 0)
            g_ConversationSystem.SetCurrentSpeaker(g_ConversationSystem.GetCurrentSpeaker() == 0 ? 1 : 0);
    }

    // The two flags double as run-time state: Begin clears them when there is no text or no speech
    // to play, and Update and End read them to tell whether the line had anything to say.
    if (!LineHasText(m_Subtitle)) m_bShowSubtitle = 0;
    m_nMinimumMs = kMinimumMs;

    m_nEvent = m_bPlaySpeech != 0 ? FindSpeechEvent(m_SpeechEvent.GetString()) : -1;
    CPed* speaker = m_nEvent >= 0 ? SpeakerPed(m_nSpeaker) : nullptr;
    if (speaker == nullptr) m_bPlaySpeech = 0;
    m_pSpeaker = speaker;
    if (m_bShowSubtitle == 0 && m_bPlaySpeech == 0) return false;

    if (m_bPlaySpeech != 0) {
        bool preloaded = false;
        // The previous line may have queued this very speech already. Ped, event and variation
        // must all match; queueing it again would leave two requests for one line.
        for (const PreloadSlot& slot : NextLine) {
            if (slot.valid && slot.ped.Get() == speaker && slot.event == m_nEvent && slot.variation == m_nVariation)
                preloaded = true;
        }
        if (!preloaded) {
            SpeechManager::AssembleEvent(speaker, m_nEvent, m_nVariation, &DialogLineStartedCallback, this, false,
                                         m_bSpeechOption != 0, false, -1, nullptr);
            // A refused request turns the line into a silent one, so its subtitle can still appear
            // below. With no subtitle either, the first Update ends it.
            if (SpeechManager::LastResult() != SpeechManager::kQueued) {
                std::fprintf(stderr, "dialogue line %s: %s\n", m_SpeechEvent.GetString(),
                             SpeechManager::GetErrorString(SpeechManager::LastResult()));
                m_bPlaySpeech = 0;
            }
        }
    }
    if (m_bPlaySpeech == 0) {
        // A line without speech shows its subtitle at once and counts as
        // started.
        if (m_bShowSubtitle != 0) ShowSubtitleNow();
        m_bStarted = true;
    }
    // For speech this is the earliest time a callback can start the line. A silent line has
    // already started, so here the delay extends its hold: it ends at this stamp plus the minimum.
    m_nTimeStamp = LineAfter(m_fDelay);
    SetCamera();
    return true;
}

// A request passes two waits, so it takes at least two calls to get true. With a stamp of 10500
// and a start delay of 0.25, a call at 10510 marks the line started, moves the stamp to 10760 and
// returns false; a call at 10770 sets the stamp to 10770 and returns true. Update measures the
// minimum time from that last stamp.
bool DialogLineTrack::HasStarted(bool request) {
    if (!request) return m_bStarted;
    const uint32_t now = LineNow();
    if (now < m_nTimeStamp) return false;
    if (!m_bStarted) {
        m_bStarted = true;
        m_nTimeStamp = LineAfter(m_fStartDelay);
        return false;
    }
    m_nTimeStamp = now;
    return true;
}

bool DialogLineTrack::DialogLineStartedCallback(CPed*, void*) {
    // With no current line there are no delays to wait for, so the answer is true.
    return CurrentLine == nullptr || CurrentLine->HasStarted(true);
}

bool DialogLineTrack::DialogLinePreloadCallback(CPed*, void* data) {
    DialogLineTrack* line = CurrentLine;
    // The pending flag tells the lines apart. The line that queued this speech cleared its flag
    // before preloading, so the speech waits while that line is current; the next Begin sets the
    // flag again and lets it through.
    if (line == nullptr || !line->m_bPreloadPending) return false;
    const intptr_t index = reinterpret_cast<intptr_t>(data);
    if (index < 0 || index > 1) return false;
    PreloadSlot& slot = NextLine[index];
    // A different line has begun than the one preloaded, so the queued speech is dropped.
    if (line->m_pSpeaker.Get() != slot.ped.Get() || line->m_nEvent != slot.event ||
        line->m_nVariation != slot.variation) {
        DropPreload(slot);
        return false;
    }
    if (!line->HasStarted(true)) return false;
    // Freeing the slot lets the current line's Update preload the line after it.
    slot = PreloadSlot{};
    return true;
}

void DialogLineTrack::PreloadNextLine() {
    if (m_bPreloadNext == 0 || !IsParticipantSpeaker()) return;
    const ActionNode* next = LineSingleChild(m_pContext);
    if (next == nullptr) return;
    DialogLineTrack* line = nullptr;
    for (int i = 0, n = next->GetTrackCount(); i < n && line == nullptr; ++i) {
        // Each decompressed track belongs to this method: the ones that are not dialogue lines are
        // deleted at once, the first dialogue line after use.
        Track* track = next->DecompressTrack(i);
        if (track != nullptr && track->IsType(GetDialogLineTrack()))
            line = static_cast<DialogLineTrack*>(track);
        else
            delete track;
    }
    if (line == nullptr) return;
    // The temporary line never runs Begin, but SpeakerPed needs a context to find the ped.
    line->m_pContext = m_pContext;
    const int event = line->m_bPlaySpeech != 0 ? FindSpeechEvent(line->m_SpeechEvent.GetString()) : -1;
    CPed* speaker = event >= 0 ? line->SpeakerPed(line->m_nSpeaker) : nullptr;
    if (speaker != nullptr) {
        // The two slots are used in turn. The callback gets the slot index and not the line,
        // because the temporary line is deleted before the speech plays.
        const int slot = CurNextLine ^ 1;
        SpeechManager::AssembleEvent(speaker, event, line->m_nVariation, &DialogLinePreloadCallback,
                                     reinterpret_cast<void*>(static_cast<intptr_t>(slot)), false,
                                     line->m_bSpeechOption != 0, false, -1, nullptr);
        if (SpeechManager::LastResult() == SpeechManager::kQueued) {
            CurNextLine = slot;
            NextLine[slot].valid = true;
            NextLine[slot].ped = speaker;
            NextLine[slot].event = event;
            NextLine[slot].variation = line->m_nVariation;
        }
    }
    delete line;
}

bool DialogLineTrack::Update(float) {
    if ((m_bPlaySpeech == 0 && m_bShowSubtitle == 0) || EndCurrentConversation) return false;
    if (m_bConversationPose != 0 && IsParticipantSpeaker())
        LineFaceEachOther(g_ConversationSystem.GetPed(0), g_ConversationSystem.GetPed(1));
    // Preloading happens once per line and waits until the current slot is free, which for a
    // preloaded line means its own speech has been let through.
    if (m_bPreloadPending && !NextLine[CurNextLine].valid) {
        m_bPreloadPending = false;
        PreloadNextLine();
    }
    const uint32_t now = LineNow();
    if (!m_bStarted || now < m_nTimeStamp) return true;
    const bool minimumPassed = now >= m_nTimeStamp + m_nMinimumMs;
    if (m_bPlaySpeech != 0) {
        CPed* speaker = m_pSpeaker.Get();
        const bool talking = speaker != nullptr && SpeechManager::PedIsTalking(speaker, m_nEvent, m_nVariation);
        // Speech holds the node until the minimum time has passed and the ped has stopped talking,
        // whichever comes later.
        return !minimumPassed || talking;
    }
    return m_bShowSubtitle != 0 && !minimumPassed;
}

bool DialogLineTrack::End() {
    if (CurrentLine == this) CurrentLine = nullptr;
    if (CPed* speaker = m_pSpeaker.Get(); speaker != nullptr && m_nEvent >= 0)
        SpeechManager::RemoveSpecificSpeechEvent(speaker, m_nEvent, m_nVariation);
    if (m_bConversationPose != 0 && IsParticipantSpeaker()) {
        CPed* current = g_ConversationSystem.GetPed(g_ConversationSystem.GetCurrentSpeaker());
        if (PedFacialAnimControl* face = current != nullptr ? current->GetFacialAnimControl() : nullptr)
            face->m_Mouth.SetLipSyncSound(0);
    }
    SubtitleMgr::SetActive(false);
    if (EndCurrentConversation || g_ConversationSystem.IsEnding()) {
        // A cancelled conversation has no next line to claim the preloaded speech. On a normal end
        // the slot is left alone for the next Begin.
        DropPreload(NextLine[CurNextLine]);
        return false;
    }
    // A line that had nothing to say leads nowhere.
    if (m_bPlaySpeech == 0 && m_bShowSubtitle == 0) return false;
    if (m_bPlayNextNode != 0 && IsParticipantSpeaker()) {
        ActionNode* next = LineSingleChild(m_pContext);
        ActionController* controller = m_pContext != nullptr ? m_pContext->m_pController : nullptr;
        if (next != nullptr && controller != nullptr) controller->Play(next);
    }
    return false;
}
