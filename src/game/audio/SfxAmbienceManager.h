#pragma once
// The ambience: one looping ambience stream at a time through a music
// player at the ambience priority, chosen every fourth service from a
// script's ambience, else the ambience of a trigger volume holding the
// listener ("audio/config/Triggers.txt"), else the current area's
// ("audio/CONFIG/AreaAmbi.txt"); each limited to a window of the game
// clock (which may run past midnight) and a weather and season mask. A new
// ambience waits as pending until the old one has faded out. It also
// schedules the school's public-address announcements.
#include <cstdint>
#include <string_view>

#include "formats/AmbienceFiles.h"
#include "game/core/VisibleArea.h"

class MusicPlayer;

class cSfxAmbienceManager {
public:
    static constexpr int kMaxTriggers = static_cast<int>(formats::kMaxTriggerAmbiences);
    static constexpr int kSlots = formats::kAreaAmbienceSlots;
    static constexpr uint32_t kAnnouncementGap = 160000;
    static constexpr uint32_t kFireAlarmDelay = 2500;
    // Speech events of the announcements.
    static constexpr int kPAFireAlarm = 291;
    static constexpr int kPAGeneral = 294;
    static constexpr int kPAOfficeMild = 295;
    static constexpr int kPAOfficeStrong = 296;

    struct AreaSlot {
        uint32_t stream = 0;
        float volume = -1000.0f;
        uint8_t startHour = 255, startMinute = 255, endHour = 255, endMinute = 255;
        int fadeIn = 0, fadeOut = 0;
        uint8_t weather = 0;
    };
    struct TriggerAmbience {
        uint32_t trigger = 0;
        uint32_t stream = 0;
        float volume = 0.0f;
        uint8_t startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
        int fadeIn = 0, fadeOut = 0;
        uint8_t weather = 0;
    };

    int Init();
    // The tables from the disc, or (tests) from text.
    void LoadAreaSoundInfo();
    void LoadSoundTriggerInfo();
    void LoadAreaText(std::string_view text, const char* fileName);
    void LoadTriggerText(std::string_view text, const char* fileName);
    void Service();

    void SetScriptedAmbience(const char* name, float volume, int fadeIn, int fadeOut);
    void ClearScriptedAmbience();
    uint32_t GetScriptedStream(float* volume, int* fadeIn, int* fadeOut) const;
    uint32_t GetTriggerStream(float* volume, int* fadeIn, int* fadeOut) const;
    uint32_t GetAreaStream(float* volume, int* fadeIn, int* fadeOut) const;
    uint32_t GetWeatherStream(float*, int*, int*) const { return 0; }
    void PlayStreamWithFade(uint32_t id, unsigned fadeIn, int fadeOut, float volume);
    void StopStreamWithFade(unsigned ms);
    void StopStream();
    bool AmbienceBusy() const;

    static void SetWeatherMask(const char* text, uint8_t* mask);
    static void SetWeatherMaskALL(uint8_t* mask) { *mask = formats::kWeatherAll; }
    static bool CheckWeatherMask(uint8_t mask);
    // The ambience's window on the game clock: the end minute counts, a
    // window whose end hour is before its start hour runs past midnight,
    // and an hour of 24 or more never matches.
    static bool InTimeRange(uint8_t startHour, uint8_t endHour, uint8_t startMinute, uint8_t endMinute);
    static bool IsOutside(int area);
    static bool IsClassTime();

    void CheckForPA();
    static bool InPAArea(int area);
    bool IsPATime() const;
    void StartFireAlarmAnnouncement();
    void StopFireAlarmAnnouncement() { m_bFireAlarmPending = false; }
    void RequestOfficeCall(bool on);

    // Which music player the ambience plays on (1; 0 in the one area where
    // the stream manager moves it).
    void UseMusicPlayer(int index) { m_nPlayer = index == 0 ? 0 : 1; }
    MusicPlayer& Player() const;

    bool m_bStoppedByScript = false;
    bool m_bPAStopped = false;

    // Read-only views for the tests and the traces.
    uint32_t CurrentStream() const { return m_Current.playing ? m_Current.stream : 0; }
    uint32_t PendingStream() const { return m_Pending.pending ? m_Pending.stream : 0; }
    int TriggerCount() const { return m_nTriggers; }
    const AreaSlot& Slot(int area, int slot) const { return m_aAreas[area][slot]; }

private:
    struct Current {
        bool playing = false;
        uint32_t stream = 0;
        float volume = 0.0f;
        int fadeOut = -1;
    };
    struct Pending {
        bool pending = false;
        uint32_t stream = 0;
        float volume = 0.0f;
        int fadeIn = -1, fadeOut = -1;
    };
    struct Scripted {
        uint32_t stream = 0;
        float volume = 0.0f;
        bool active = false;
        int fadeIn = 0, fadeOut = 0;
    };

    AreaSlot m_aAreas[VisibleAreaEnum::kNumAreas][kSlots];
    TriggerAmbience m_aTriggers[kMaxTriggers];
    int m_nTriggers = 0;
    Scripted m_Scripted;
    Current m_Current;
    Pending m_Pending;
    int m_nPlayer = 1;
    bool m_bInitialised = false;
    bool m_bCameraMode = false;
    int m_nServiceCount = 0;
    uint32_t m_nLastAnnouncement = 0;
    bool m_bFirstAnnouncementMade = false;
    bool m_bOfficeCall = false;
    bool m_bStrongCallMade = false;
    bool m_bFireAlarmPending = false;
    bool m_bFireAlarmMade = false;
    uint32_t m_nFireAlarmStart = 0;
};

// The façade's ambience (null before the bank manager starts).
inline cSfxAmbienceManager* gpAmbience = nullptr;
