#pragma once
// The speech request record handed from the manager through the library's
// queue to a speech channel, and the per-request play slot. Shared by the
// manager, the library and the channels.
#include <cstdint>

#include "base/Vector.h"
#include "game/audio/VolumeTable.h"
#include "game/core/RefPtr.h"

class CPed;

// Request flags.
constexpr uint8_t kSpeechReqLipSync = 0x08;
constexpr uint8_t kSpeechReqAnySpeaker = 0x04;
constexpr uint8_t kSpeechReqNotOverSelf = 0x02;
constexpr uint8_t kSpeechReqNotOverAnyone = 0x01;
// Queue flags.
constexpr uint8_t kSpeechQueueDefault = 0x80;
constexpr uint8_t kSpeechQueueDropBlocked = 0x40;
constexpr uint8_t kSpeechQueueOnce = 0x20;
constexpr uint8_t kSpeechQueueDropTalking = 0x10;
constexpr uint8_t kSpeechQueueDropSameEvent = 0x08;
constexpr uint8_t kSpeechQueueOnce2 = 0x04;
constexpr uint8_t kSpeechQueueInterrupt = 0x02;
constexpr uint8_t kSpeechQueueCancelGrappled = 0x01;
// Play flags.
constexpr uint8_t kSpeechPlayCancelGrappledQueued = 0x80;
constexpr uint8_t kSpeechPlayCancelDamaged = 0x40;
constexpr uint8_t kSpeechPlayCancelDamagedQueued = 0x20;
constexpr uint8_t kSpeechPlayKeepOwn = 0x10;
constexpr uint8_t kSpeechPlayOcclusion = 0x08;
constexpr uint8_t kSpeechPlay2D = 0x04;

constexpr int kNumSpeechEvents = 489;
constexpr int kSpeechEventFree = 255;
constexpr int kSpeechEventNoPackage = 511;

struct SpeechEventPlayInfo {
    using StartedCallback = bool (*)(CPed*, void*);

    uint16_t event = 0;         // 9 bits
    uint8_t speakerModel = 0;   // the speaker's model index, low 8 bits
    uint8_t priority = 0;
    uint16_t line = 0;          // 11 bits
    uint8_t requestFlags = kSpeechReqLipSync | kSpeechReqNotOverSelf;
    uint8_t queueFlags = 0xA3;
    uint8_t playFlags = kSpeechPlayCancelGrappledQueued | kSpeechPlayCancelDamaged | kSpeechPlayCancelDamagedQueued |
                        kSpeechPlayOcclusion;
    uint8_t demotion = 0;       // 0..3
    uint32_t queueTimeOut = 1000;
    StartedCallback startedCallback = nullptr;
    void* callbackData = nullptr;
    bool hasPosition = false;
    CVector position{0.0f, 0.0f, 0.0f};
    int32_t extra = -1;

    // Whether the record may be said again while it is already being said.
    bool CanSpeakTwice() const {
        if ((requestFlags & kSpeechReqNotOverSelf) != 0) return false;
        if ((queueFlags & (kSpeechQueueOnce | kSpeechQueueDropTalking)) != 0) return false;
        return (queueFlags & kSpeechQueueOnce2) == 0;
    }
    void CanSpeakTwice(bool allow) {
        requestFlags = static_cast<uint8_t>(allow ? requestFlags & ~kSpeechReqNotOverSelf
                                                  : requestFlags | kSpeechReqNotOverSelf);
        queueFlags = static_cast<uint8_t>(allow ? queueFlags & ~kSpeechQueueOnce : queueFlags | kSpeechQueueOnce);
        queueFlags = static_cast<uint8_t>(queueFlags & ~(kSpeechQueueDropTalking | kSpeechQueueOnce2));
    }
    bool Is2dBit() const { return (playFlags & kSpeechPlay2D) != 0; }
    int EffectivePriority() const { return static_cast<int>(priority) - static_cast<int>(demotion); }

    // The record of no line at all: what a group's chat holds between
    // conversations.
    static SpeechEventPlayInfo NoSpeech() {
        SpeechEventPlayInfo r;
        r.event = kSpeechEventNoPackage;
        r.speakerModel = 0;
        r.priority = 0;
        r.line = 0;
        r.queueTimeOut = 0;
        return r;
    }

    // -1, 0 or 1 as a's effective priority is below, equal to or above b's.
    static int Compare(const SpeechEventPlayInfo& a, const SpeechEventPlayInfo& b) {
        const int pa = a.EffectivePriority(), pb = b.EffectivePriority();
        return pa < pb ? -1 : (pa > pb ? 1 : 0);
    }
};

// A play slot: the start volume and curve of one request and its speaker.
struct SpeechPlayInfo {
    float volume = 0.0f;
    VolumeTableEnum curve = vt_generic;
    bool inUse = false;
    CEntityPtr speaker;
};

// Played without position: the 2D bit, or one of the three mission events
// that are always spoken over the scene.
inline bool IsSpeech2d(const SpeechEventPlayInfo& r) {
    return r.Is2dBit() || r.event == 233 || r.event == 250 || r.event == 252;
}
