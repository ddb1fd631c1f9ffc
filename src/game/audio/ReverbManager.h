#pragma once
// The global reverb: regions listed per area in "audio/CONFIG/rev.txt" (a
// whole area or one trigger volume of it, during a window of the game
// clock). Once a frame the region holding the audio's focus is applied, or
// reverb is switched off; moving from one region straight into another
// takes a frame without reverb between them. While the screen's dizziness
// or tiredness runs, one of two fixed dizzy presets is applied instead.
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/ReverbFile.h"
#include "game/core/SoundServices.h"
#include "game/core/VisibleArea.h"

namespace audiokit {
struct ReverbProperties;
}

struct ReverbArea {
    // 0 off, 1 HQ, 2 STD.
    int32_t m_nMode = 1;
    // The trigger volume's name hash; 0: the whole area.
    uint32_t m_nTriggerHash = 0;
    // Decay time, reverb delay, one unused, reflections, diffusion, room.
    float m_afValues[formats::kReverbValues] = {1.49f, 0.011f, 0.0f, -2602.0f, 1.0f, -1000.0f};
    char m_szAreaName[32] = {};
    char m_szTriggerName[32] = {};
    uint8_t m_nStartHour = 0, m_nStartMinute = 0, m_nEndHour = 0, m_nEndMinute = 0;
};

class ReverbManager {
public:
    // Strength from which the second, heavier dizzy preset applies.
    static constexpr float kHeavyDizzy = 0.8f;

    void Init();
    // Reads the file from the disc (named once when missing or bad).
    static void LoadReverbFile();
    // The regions of a file's text; its bad lines named.
    static void LoadReverbText(std::string_view text, const char* fileName);
    static void ClearReverbInfoList();
    static int ReverbModeFromString(const char* word);
    static const std::vector<ReverbArea>& Regions(int area);

    void Service();
    void SetReverb(const ReverbArea* region);
    void TurnOffReverb();
    void SetDizzyReverb(int level);
    void KillDizzyReverb();

    int DizzyState() const { return m_nDizzyState; }
    const ReverbArea* CurrentRegion() const { return m_pCurrent; }

    // The three fixed records.
    static const audiokit::ReverbProperties& OffPreset();
    static const audiokit::ReverbProperties& DizzyPreset(int level);

private:
    const ReverbArea* FindRegion() const;

    int m_nDizzyState = 0;
    const ReverbArea* m_pCurrent = nullptr;
};
