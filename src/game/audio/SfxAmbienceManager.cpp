/*
 * Picks the ambience stream that should be sounding, hands it to a music player, and times the
 * school's spoken announcements. Init has to run first: it empties the tables, fills them from two
 * text files and lets Service get past its early returns. A working pass of Service deals with
 * announcements, then a running fade, then a pending stream, and only after those asks the
 * scripted, trigger and area sources for a candidate. The candidate is weighed against m_Current,
 * the record of what was last started, so code that starts or stops the stream must update that
 * record too.
 */
#include "game/audio/SfxAmbienceManager.h"

#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/SpeechManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/SoundServices.h"
#include "game/core/ZipHashFile.h"

namespace {

// The story character whose presence in the world holds the announcements
// back (the ped model list's name).
constexpr const char* kPAHoldModel = "TownHeadmaster";
// Lower bound, on the game timer in milliseconds, for the early first announcement; CheckForPA
// uses kAnnouncementGap as the upper bound.
constexpr uint32_t kFirstAnnouncementFrom = 90000;

uint32_t AmbienceNow() { return CTimer::m_snTimeInMilliseconds; }

void AmbienceSay(const std::string& message) { SaySoundProblemOnce(message, message); }

// Returns the whole file in text, or false with text emptied and the reason reported. An empty
// answer from OpenFailure is taken to mean that the file went over the size limit.
bool AmbienceReadText(const char* file, std::string& text) {
    text.assign(formats::kAmbienceMaxBytes + 1, '\0');
    const int size =
        CFileMgr::LoadFile(file, reinterpret_cast<unsigned char*>(text.data()), formats::kAmbienceMaxBytes, "r");
    if (size < 0) {
        const std::string why = CFileMgr::OpenFailure(file);
        AmbienceSay(std::string(file) + ": " + (why.empty() ? std::string("larger than the file may be") : why) +
            "; its ambiences are not played");
        text.clear();
        return false;
    }
    // Drops the zero fill after the bytes read, so the parser sees only the file's own text.
    text.resize(static_cast<size_t>(size));
    return true;
}

// An announcement has no speaker: it plays over the school's speakers.
void AssembleAnnouncement(int event) {
    MARROWFEN_TRACE("SpeechManager::AssembleAnnouncement", event);
    SpeechManager::AssembleEvent(nullptr, nullptr, nullptr, event, nullptr, nullptr, false, false, -1, nullptr);
}

// Serves area slots and trigger ambiences alike, which works because both records use the same
// field names. InTimeRange takes both hours before both minutes, so the argument order matters
// here.
template <typename Record>
bool Plays(const Record& r) {
    return cSfxAmbienceManager::InTimeRange(r.startHour, r.endHour, r.startMinute, r.endMinute) &&
           cSfxAmbienceManager::CheckWeatherMask(r.weather);
}

}  // namespace

// Looked up on each call, so a change made by UseMusicPlayer applies from the next play, stop or
// busy check.
MusicPlayer& cSfxAmbienceManager::Player() const { return MusicPlayer::Player(m_nPlayer); }

int cSfxAmbienceManager::Init() {
    m_bFireAlarmPending = m_bFireAlarmMade = false;
    m_nFireAlarmStart = 0;
    m_bOfficeCall = m_bStrongCallMade = false;
    m_nLastAnnouncement = 0;
    m_nPlayer = 1;
    // The tables must be emptied before the loads below: LoadAreaText only writes to slots with a
    // negative volume, and LoadTriggerText appends at m_nTriggers.
    for (TriggerAmbience& t : m_aTriggers) t = TriggerAmbience{};
    m_nTriggers = 0;
    m_Current = Current{};
    m_Pending = Pending{};
    m_Scripted = Scripted{};
    for (auto& area : m_aAreas)
        for (AreaSlot& s : area) s = AreaSlot{};
    m_bInitialised = true;
    // The hook captures nothing and goes through gpAmbience, so it does nothing while that pointer
    // is null.
    StreamManager::ms_Hooks.ambienceOnPlayer = [](int player) {
        if (gpAmbience != nullptr) gpAmbience->UseMusicPlayer(player);
    };
    LoadAreaSoundInfo();
    LoadSoundTriggerInfo();
    m_bStoppedByScript = m_bPAStopped = false;
    return 1;
}

void cSfxAmbienceManager::LoadAreaSoundInfo() {
    std::string text;
    if (AmbienceReadText(formats::kAreaAmbienceFile, text)) LoadAreaText(text, formats::kAreaAmbienceFile);
}

void cSfxAmbienceManager::LoadSoundTriggerInfo() {
    std::string text;
    if (AmbienceReadText(formats::kTriggerAmbienceFile, text)) LoadTriggerText(text, formats::kTriggerAmbienceFile);
}

void cSfxAmbienceManager::LoadAreaText(std::string_view text, const char* fileName) {
    std::vector<std::string> errors;
    for (const formats::AmbienceLine& l : formats::ReadAmbienceLines(text, fileName, true, errors)) {
        for (AreaSlot& s : m_aAreas[l.area]) {
            // A negative volume marks a free slot. Lines fill an area's slots in file order, and
            // once all kSlots are taken further lines for that area are dropped.
            if (s.volume >= 0.0f) continue;
            s.stream = zipHashFile::Hash(l.stream.c_str(), true);
            // A negative volume from the file becomes 0; stored as it stands, it would leave the
            // slot looking free and the next line would overwrite it.
            s.volume = l.volume < 0.0f ? 0.0f : l.volume;
            s.startHour = l.startHour;
            s.startMinute = l.startMinute;
            s.endHour = l.endHour;
            s.endMinute = l.endMinute;
            s.fadeIn = l.fadeIn;
            s.fadeOut = l.fadeOut;
            s.weather = l.weather;
            break;
        }
    }
    for (const std::string& e : errors) AmbienceSay(e);
}

void cSfxAmbienceManager::LoadTriggerText(std::string_view text, const char* fileName) {
    std::vector<std::string> errors;
    for (const formats::AmbienceLine& l : formats::ReadAmbienceLines(text, fileName, false, errors)) {
        // Lines past the table's end are ignored, but the errors collected while reading are still
        // reported below.
        if (m_nTriggers >= kMaxTriggers) break;
        TriggerAmbience& t = m_aTriggers[m_nTriggers++];
        t.trigger = HashUCstring(l.place.c_str());
        // Registers the same hash that GetTriggerStream later passes to GetTriggerIndex to find
        // the volume.
        if (gpScreamer != nullptr) gpScreamer->AddTriggerHash(t.trigger);
        t.stream = zipHashFile::Hash(l.stream.c_str(), true);
        t.volume = l.volume;
        t.startHour = l.startHour;
        t.startMinute = l.startMinute;
        t.endHour = l.endHour;
        t.endMinute = l.endMinute;
        t.fadeIn = l.fadeIn;
        t.fadeOut = l.fadeOut;
        t.weather = l.weather;
    }
    for (const std::string& e : errors) AmbienceSay(e);
}

void cSfxAmbienceManager::SetWeatherMask(const char* text, uint8_t* mask) {
    if (mask == nullptr) return;
    *mask = formats::WeatherMaskOf(text != nullptr ? text : "");
}

bool cSfxAmbienceManager::CheckWeatherMask(uint8_t mask) {
    const ISoundServices& services = SoundServices();
    const int weather = services.WeatherType();
    // In these two weather types the rain bit alone decides: an entry marked only for summer is
    // silent during summer rain, and one marked only for rain plays in any season.
    if (weather == 2 || weather == 5) return (mask & formats::kWeatherRain) != 0;
    switch (GameTime().CurrentSeason()) {
        case 0:
            return (mask & formats::kWeatherSummer) != 0;
        case 1:
            return (mask & formats::kWeatherFall) != 0;
        case 2:
            // While the decorations are up the holiday bit replaces the winter bit, so an entry
            // carrying only the winter bit stays silent until they come down.
            return (mask & (services.HolidayDecorations() ? formats::kWeatherHoliday : formats::kWeatherWinter)) != 0;
        case 3:
            return (mask & formats::kWeatherSpring) != 0;
        default:
            return false;
    }
}

bool cSfxAmbienceManager::InTimeRange(uint8_t startHour, uint8_t endHour, uint8_t startMinute, uint8_t endMinute) {
    // Unfilled area slots hold 255 in their hours, so they are refused here.
    if (startHour >= 24 || endHour >= 24) return false;
    const int h = GameTime().ClockHours(), m = GameTime().ClockMinutes();
    // The window crosses midnight, so passing either end is enough. For 22:30 to 6:15, 23:00
    // passes as after the start and 6:15 as before the end, while 22:10 and 6:16 fail both.
    if (endHour < startHour) {
        const bool afterStart = h > startHour || (h == startHour && m >= startMinute);
        const bool beforeEnd = h < endHour || (h == endHour && m <= endMinute);
        return afterStart || beforeEnd;
    }
    if (h < startHour || h > endHour) return false;
    if (h == startHour) return m >= startMinute;
    if (h == endHour) return m <= endMinute;
    return true;
}

bool cSfxAmbienceManager::IsOutside(int area) { return area == 0 || area == 42 || area == 43; }

bool cSfxAmbienceManager::IsClassTime() {
    return GameTime().ClockTimeInRange(9, 11) || GameTime().ClockTimeInRange(13, 15);
}

bool cSfxAmbienceManager::InPAArea(int area) {
    switch (area) {
        case 2: case 4: case 5: case 6: case 9: case 14: case 15: case 17: case 18: case 23: case 38:
            return true;
        default:
            return false;
    }
}

bool cSfxAmbienceManager::IsPATime() const {
    if (m_bCameraMode) return false;
    const int h = GameTime().ClockHours();
    // Whole hours are compared, so the last minute that counts is 17:59.
    return h >= 7 && h <= 17;
}

// Only arms the announcement; CheckForPA makes it once kFireAlarmDelay has passed and the place
// and hour allow it, and it stays pending until then.
void cSfxAmbienceManager::StartFireAlarmAnnouncement() {
    m_bFireAlarmPending = true;
    m_bFireAlarmMade = false;
    m_nFireAlarmStart = AmbienceNow();
}

void cSfxAmbienceManager::RequestOfficeCall(bool on) {
    m_bOfficeCall = on;
    m_bStrongCallMade = false;
    // Zero makes the last announcement look long past, so once the timer exceeds kAnnouncementGap
    // the next check that reaches the gap test finds one due. This holds for switching the call
    // off as well, when the general announcement follows.
    m_nLastAnnouncement = 0;
}

void cSfxAmbienceManager::CheckForPA() {
    const uint32_t now = AmbienceNow();
    // Keeps moving the last time forward while stopped, so a full gap must pass after
    // announcements are allowed again.
    if (m_bPAStopped) {
        m_nLastAnnouncement = now;
        return;
    }
    const int area = CGameState::currArea;
    if (!InPAArea(area)) m_nLastAnnouncement = now - 20000;
    if (SoundServices().CloneAlive(HashUCstring(kPAHoldModel))) {
        // Once the character is gone, 155000 of the 160000 ms gap remain, provided the place and
        // hour are right.
        m_nLastAnnouncement = now - 5000;
        return;
    }
    // Leaving the announcement areas or hours restarts the gap, so time spent elsewhere does not
    // count towards the next announcement.
    if (!IsPATime() || !InPAArea(area)) {
        m_nLastAnnouncement = now;
        return;
    }
    if (m_bFireAlarmPending) {
        // Returning here also holds back the regular announcements until the alarm has been made.
        // Unsigned subtraction keeps the elapsed time right even if the timer wraps.
        if (now - m_nFireAlarmStart < kFireAlarmDelay) return;
        if (!m_bFireAlarmMade) AssembleAnnouncement(kPAFireAlarm);
        m_bFireAlarmPending = false;
        m_bFireAlarmMade = true;
    }
    bool due = now - m_nLastAnnouncement > kAnnouncementGap;
    // Lets one announcement come early, between 90 and 160 seconds on the timer, when the full gap
    // cannot yet have passed. Init does not clear the flag, so this happens at most once for the
    // object.
    if (!due && !m_bFirstAnnouncementMade && now > kFirstAnnouncementFrom && now < kAnnouncementGap) due = true;
    if (!due) return;
    m_bFirstAnnouncementMade = true;
    if (m_bOfficeCall) {
        // The mild call repeats each gap before 13:00. From then on the strong one is used, and
        // having been made once it stays in use, even the next morning, until RequestOfficeCall
        // clears the flag.
        if (GameTime().ClockHours() < 13 && !m_bStrongCallMade) {
            AssembleAnnouncement(kPAOfficeMild);
        } else {
            AssembleAnnouncement(kPAOfficeStrong);
            m_bStrongCallMade = true;
        }
    } else {
        AssembleAnnouncement(kPAGeneral);
    }
    m_nLastAnnouncement = now;
}

// Only records the wish; Service picks it up on a later pass. A null name gives stream 0, which
// GetScriptedStream treats as no ambience, so triggers and areas are asked instead.
void cSfxAmbienceManager::SetScriptedAmbience(const char* name, float volume, int fadeIn, int fadeOut) {
    m_Scripted.stream = name != nullptr ? zipHashFile::Hash(name, true) : 0;
    m_Scripted.volume = volume;
    m_Scripted.fadeIn = fadeIn;
    m_Scripted.fadeOut = fadeOut;
    m_Scripted.active = true;
}

// Does not touch the player: a scripted stream already playing is replaced or stopped when Service
// next chooses a candidate.
void cSfxAmbienceManager::ClearScriptedAmbience() {
    m_Scripted.stream = 0;
    m_Scripted.active = false;
    m_Scripted.volume = -1.0f;
}

uint32_t cSfxAmbienceManager::GetScriptedStream(float* volume, int* fadeIn, int* fadeOut) const {
    // The outputs are left unwritten when 0 is returned, so callers must set them beforehand, as
    // Service does.
    if (!m_Scripted.active || m_Scripted.stream == 0) return 0;
    *volume = m_Scripted.volume;
    *fadeIn = m_Scripted.fadeIn;
    *fadeOut = m_Scripted.fadeOut;
    return m_Scripted.stream;
}

uint32_t cSfxAmbienceManager::GetTriggerStream(float* volume, int* fadeIn, int* fadeOut) const {
    if (!m_bInitialised || gpScreamer == nullptr) return 0;
    const ISoundServices& services = SoundServices();
    const CVector focus = cSfxAudioManager::GetAudioFocusVector();
    // Table order is priority: where volumes overlap, the earliest entry that fits wins.
    for (int i = 0; i < m_nTriggers; ++i) {
        const TriggerAmbience& t = m_aTriggers[i];
        if (t.trigger == 0) continue;
        const int index = gpScreamer->GetTriggerIndex(t.trigger);
        if (index < 0) continue;
        const int area = services.TriggerArea(index);
        // A negative area means the trigger is not tied to one, so it passes whatever the current
        // area is.
        if (area >= 0 && area != CGameState::currArea) continue;
        if (services.TriggerContains(index, focus) != 1 || !Plays(t)) continue;
        *volume = t.volume;
        *fadeIn = t.fadeIn;
        *fadeOut = t.fadeOut;
        return t.stream;
    }
    return 0;
}

uint32_t cSfxAmbienceManager::GetAreaStream(float* volume, int* fadeIn, int* fadeOut) const {
    const int area = CGameState::currArea;
    // Area 0 is refused along with out-of-range values, so slots loaded for it are never chosen
    // here.
    if (!m_bInitialised || area <= 0 || area >= VisibleAreaEnum::kNumAreas) return 0;
    for (const AreaSlot& s : m_aAreas[area]) {
        if (s.volume < 0.0f || s.stream == 0 || !Plays(s)) continue;
        *volume = s.volume;
        *fadeIn = s.fadeIn;
        *fadeOut = s.fadeOut;
        return s.stream;
    }
    return 0;
}

void cSfxAmbienceManager::PlayStreamWithFade(uint32_t id, unsigned fadeIn, int fadeOut, float volume) {
    MARROWFEN_TRACE("cSfxAmbienceManager::Play", id, volume);
    // The fade-in is narrowed to 16 bits, so it has to stay within 65535.
    Player().PlayMusic(id, volume, 1, MUSIC_PRIORITY_AMBIENCE, static_cast<uint16_t>(fadeIn), 500);
    m_Current.stream = id;
    m_Current.volume = volume;
    m_Current.fadeOut = fadeOut;
    m_Current.playing = true;
}

void cSfxAmbienceManager::StopStreamWithFade(unsigned ms) {
    MARROWFEN_TRACE("cSfxAmbienceManager::Stop", m_Current.stream, int(ms));
    Player().StopMusicWithFade(MUSIC_PRIORITY_AMBIENCE, static_cast<int>(ms));
    // The record is cleared at once although the sound is still fading; Service avoids choosing
    // during that time by asking the player whether it is fading.
    m_Current = Current{};
}

void cSfxAmbienceManager::StopStream() {
    MARROWFEN_TRACE("cSfxAmbienceManager::Stop", m_Current.stream, 0);
    Player().StopMusic(MUSIC_PRIORITY_AMBIENCE);
    m_Current = Current{};
}

bool cSfxAmbienceManager::AmbienceBusy() const { return Player().StreamBusy(); }

void cSfxAmbienceManager::Service() {
    // Refreshed ahead of the early returns so that IsPATime answers for the present camera even
    // while ambience is stopped.
    m_bCameraMode = CameraService().Mode() == kCameraModeCutscene;
    if (m_bStoppedByScript) {
        if (m_Current.playing) StopStream();
        return;
    }
    const bool cutsceneSound = cSfxAudioManager::ms_nCutsceneAudioActive != 0;
    if (cutsceneSound || m_bCameraMode || !m_bInitialised) {
        // The cut is immediate and made once, as StopStream clears playing. m_Pending is kept, so
        // a waiting stream can still start afterwards.
        if (m_Current.playing) StopStream();
        return;
    }
    if (++m_nServiceCount < 4) return;
    m_nServiceCount = 0;
    // Runs ahead of the fade check, so a long fade does not delay an announcement.
    CheckForPA();
    MusicPlayer& player = Player();
    if (player.StreamFading()) return;
    // A pending stream is started without asking the sources again, even if the listener has since
    // moved on; a later pass then corrects the choice.
    if (m_Pending.pending) {
        if (player.StreamFree()) {
            PlayStreamWithFade(m_Pending.stream, static_cast<unsigned>(m_Pending.fadeIn < 0 ? 0 : m_Pending.fadeIn),
                               m_Pending.fadeOut, m_Pending.volume);
            m_Pending = Pending{};
        } else {
            player.StopMusicWithFade(MUSIC_PRIORITY_AMBIENCE, 500);
        }
        return;
    }
    float volume = 0.0f;
    int fadeIn = 0, fadeOut = 0;
    uint32_t candidate = GetScriptedStream(&volume, &fadeIn, &fadeOut);
    if (candidate == 0) candidate = GetTriggerStream(&volume, &fadeIn, &fadeOut);
    if (candidate == 0) candidate = GetAreaStream(&volume, &fadeIn, &fadeOut);
    const bool busy = AmbienceBusy();
    if (candidate == 0) {
        if (busy && m_Current.playing) {
            // With nothing to follow, -1 means cut at once; when another stream is waiting, the
            // same value means a 5000 ms fade, as chosen further down.
            if (m_Current.fadeOut == -1) {
                StopStream();
            } else {
                StopStreamWithFade(static_cast<unsigned>(m_Current.fadeOut));
            }
        }
        return;
    }
    if (candidate == m_Current.stream && m_Current.playing) {
        // The player has gone idle although the record says playing, so the stream is started
        // again. That also stores the new volume, which makes the comparison below find no
        // difference.
        if (!busy) PlayStreamWithFade(candidate, static_cast<unsigned>(fadeIn), fadeOut, volume);
        // The same stream can be wanted at another volume, for instance when a script asks for it
        // again at 0.4 instead of 0.8; it then glides there without restarting.
        if (!player.StreamFading() && volume != m_Current.volume) {
            player.FadeStreamTo(volume, 500);
            m_Current.volume = volume;
        }
        return;
    }
    if (busy) {
        // Must be read before m_Current is reset below, since the reset puts fadeOut back to -1.
        const int out = m_Current.fadeOut == -1 ? 5000 : m_Current.fadeOut;
        MARROWFEN_TRACE("cSfxAmbienceManager::Pending", candidate, out);
        player.StopMusicWithFade(MUSIC_PRIORITY_AMBIENCE, out);
        m_Current = Current{};
        m_Pending.pending = true;
        m_Pending.stream = candidate;
        m_Pending.volume = volume;
        m_Pending.fadeIn = fadeIn;
        m_Pending.fadeOut = fadeOut;
    } else {
        // The player is idle, so there is nothing to fade out and the candidate starts in this
        // same pass.
        PlayStreamWithFade(candidate, static_cast<unsigned>(fadeIn), fadeOut, volume);
    }
}
