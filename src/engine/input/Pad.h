/*
 * Declares the state and interface of one controller channel. Update refreshes the pad once a
 * frame, and its result tells the input layer whether to look for button edges and send events for
 * it. The inline getters just report what the pad holds at that moment, and the platform functions
 * reach a pad through CPads. Init has to give the pad its channel first, since a fresh pad has
 * channel -1. Gesture sensing is left to two accelerometer objects, one for the remote and one for
 * the nunchuk.
 */
#pragma once
// One remote with its nunchuk, read once a frame: held buttons and their
// edges, the stick after its dead zone, the pointer, motion, rumble, a
// history of button words and the missing- or wrong-controller state.
#include <cstdint>

#include "engine/input/UserInput.h"
#include "engine/input/WiiAccelerometer.h"
#include "host/remote/Kpad.h"

class Pad {
public:
    static constexpr int kSamples = 16;
    static constexpr int kHistory = 30;
    // Equals the number of on/off controls in UserInput::Type, INPUT_LEFT (0) to INPUT_SPARE (15);
    // the stick and pointer axes start at 16.
    static constexpr int kDigitalTypes = 16;
    static constexpr float cfPausePressTime = 125.0f;
    static constexpr int ciNumSmoothFrames = 5;
    static constexpr float cfDecay = 0.8f;
    static constexpr float smoothingFactor = 5.0f;
    static constexpr float smoothingFactorSq = 5.0f;
    static constexpr int kMessageDelayFrames = 28;

    struct PadData {
        float values[44] = {};
        uint32_t buttons = 0;
    };

    // CPads holds its pads by value, so this runs before the body of the CPads constructor sets up
    // the remote library; work that needs the library has to wait for Init.
    Pad();
    void Init(int channel);
    bool Update();

    float GetState(UserInput::Type type);
    bool IsBeingPushed(UserInput::Type type) const;
    bool IsBeingReleased(UserInput::Type type) const;
    void ClearPreviousState();
    float GetStickRawData(UserInput::Type type, float deadZone) const;
    float GetStickDataAsFourWay(UserInput::Type type);
    bool enableWiimotePointer();
    bool disableWiimotePointer();
    void SetNormalPointerSensitivity();
    void SetMinigamePointerSensitivity();
    void SetCustomPointerSensitivity();
    void StartVibration(short ms, unsigned char intensity, bool full);
    void StopVibration();
    bool IsVibrationSupported() const { return m_VibrationSupported; }
    void HistoryAddDigital(unsigned short word);
    // `seq` is newest first and ends with 0xFFFF.
    bool HistoryMatchDigital(const unsigned short* seq) const;
    // The newest `count` entries (0 or above 30: all), newest first, as
    // "%04x" lines; `column` is the pad's column of the debug display.
    void HistoryDrawDigital(bool debugFont, int count) const;

    int GetChannel() const { return m_Channel; }
    int GetLastActiveTime() const { return m_LastActiveTime; }
    // Refers to the pad's own data, so copy it to keep one frame's values past the next Update.
    const PadData& GetCurrent() const { return m_Current; }
    uint32_t GetPushed() const { return m_Pushed; }
    uint32_t GetReleased() const { return m_Released; }
    bool GetNoController() const { return m_NoController; }
    bool GetWrongController() const { return m_WrongController; }
    bool GetStable() const { return m_Stable; }
    bool GetPointerValid() const { return m_PointerValid; }
    // Any value but 0 makes the platform layer report the no-controller message as still delayed.
    int GetMessageDelay() const { return m_MessageDelay; }
    int GetPointerLostTime() const { return m_PointerLostTime; }
    bool IsPointerEnabled() const { return m_PointerEnabled; }
    float GetSmoothedPointerX() const { return m_SmoothedPointer[0]; }
    float GetSmoothedPointerY() const { return m_SmoothedPointer[1]; }
    short GetVibrationTimeLeft() const { return m_VibrationTimeLeft; }
    unsigned char GetVibrationIntensity() const { return m_VibrationIntensity; }
    bool GetVibrationFull() const { return m_VibrationFull; }
    void SetAllowWithoutNunchuk(bool on) { m_AllowWithoutNunchuk = on; }
    CWiiAccelerometer& GetRemoteMotion() { return m_RemoteMotion; }
    CWiiAccelerometer& GetNunchukMotion() { return m_NunchukMotion; }
    // Indexes the array directly, so i must be 0 to 29.
    unsigned short GetHistory(int i) const { return m_History[i]; }
    int GetHistoryIndex() const { return m_HistoryIndex; }

private:
    void Rumble();
    void PointerSmoothing(float& x, float& y);

    int m_Channel = -1;
    int m_LastActiveTime = 0;
    PadData m_Current;
    PadData m_Previous;
    uint32_t m_Released = 0;
    uint32_t m_Pushed = 0;
    bool m_NoController = false;
    bool m_WrongController = false;
    bool m_Stable = false;
    bool m_PointerValid = false;
    int m_MessageDelay = 0;
    int32_t m_ProbeResult = 0;
    uint32_t m_DeviceType = 0;
    int m_PointerLostTime = 0;
    int m_PointerSeenTime = 0;
    // While this is false the platform layer neither starts nor stops rumble on the pad.
    bool m_VibrationSupported = true;
    bool m_VibrationFull = false;
    short m_VibrationTimeLeft = 0;
    unsigned char m_VibrationIntensity = 0;
    bool m_VibrationActive = false;
    unsigned char m_VibrationLevel = 0;
    int m_VibrationPhase = 0;
    bool m_PointerEnabled = false;
    float m_SmoothedPointer[2] = {0, 0};
    int m_PointerRampFrames = 0;
    CWiiAccelerometer m_NunchukMotion;
    CWiiAccelerometer m_RemoteMotion;
    bool m_AllowWithoutNunchuk = false;
    // The accelerometers' Update walks such an array from its last sample down to index 0, so the
    // newest sample belongs first.
    KPADStatus m_Samples[kSamples] = {};
    float m_LastPointer[2] = {0, 0};
    int64_t m_PressTime[2] = {0, 0};  // 1 and 2: last seen up
    bool m_CustomSensitivity = false;
    unsigned short m_History[kHistory] = {};
    int m_HistoryIndex = 0;
};
