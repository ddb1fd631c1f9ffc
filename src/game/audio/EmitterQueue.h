#pragma once
// The world's fixed sound sources: object emitters placed as points in the
// current area's emitter list ("SP_" and the area's name), volume emitters
// that play while the listener stands inside a trigger volume (the records
// of "audio/config/trigemit.txt"), up to 16 emitters started by scripts,
// and streamed sources, which the streamed-emitter manager hands to music
// player 1 (the nearest wins; a mission's source beats any other). One
// queue of 25 emitter items and 10 volume emitter items, serviced once a
// frame by the audio façade.
#include <cstdint>
#include <string_view>

#include "base/Vector.h"
#include "game/core/SFXItem.h"

class CEntity;
class SFXItem;

class EmitterQueue {
public:
    static constexpr int kEmitters = 25;
    static constexpr int kVolumeEmitters = 10;
    static constexpr int kScripted = 16;
    static constexpr int kRecords = 130;

    // Clears the records and reads "audio/config/trigemit.txt" (a missing
    // file leaves no volume emitters; bad lines are named once each).
    static void Init();
    // The records from a file's text (the file's name for the messages).
    static void LoadVolumeEmitters(std::string_view text, const char* fileName);
    static int RecordCount();
    static void ServiceEmitterQueue();
    // Stops every emitter and volume emitter.
    static void Clear();
    // Set during cutscenes and area changes and while the scripts have
    // stopped the ambient sounds: nothing new starts and the running
    // emitters stop.
    static void SetEmittersOff(bool off) { ms_bStopped = off; }

    static void EnableEmitter(uint32_t emitterId, bool enable);
    // The point nearest an object (within ~1.4 m) switched off or on.
    static void ToggleObjectEmitter(const CVector& objectPosition, bool off);

    static bool AddEmitterItem(uint32_t emitterId, const CVector& position, uint32_t sound, int bank, int curve,
                               int startHour, int endHour, uint8_t weatherMask, bool occlusion, int mission);
    static void RemoveEmitterItem(uint32_t emitterId);
    static bool EmitterExists(const CVector& position);
    static int FindFreeEmitterSlot();

    static bool AddVolumeEmitterItem(uint32_t triggerHash, uint32_t sound, uint8_t weatherMask);
    static void RemoveVolumeEmitterItem(uint32_t triggerHash, uint32_t sound);
    static bool VolumeEmitterExists(uint32_t triggerHash, uint32_t sound);
    static void CheckVolumeEmitters();

    static void AddScriptedEmitter(float x, float y, float z, uint32_t sound, int curve, uint8_t weatherMask);
    static void ClearScriptedEmitter(float x, float y, float z, uint32_t sound);
    static void ServiceScriptedEmitters();

    // What plays: the emitter item of an emitter id (null none) and the
    // number of emitter items in use.
    static SFXItem* EmitterSound(uint32_t emitterId);
    static bool HasEmitter(uint32_t emitterId);
    static int ActiveEmitters();

    // The item callback: volume by the curve and the occlusion.
    static void EmitterUpdateProc(float distance, float approach, CEntity* host, SFXItem* item);

    // The emitters-off flag.
    static inline bool ms_bStopped = false;
};

class StreamedEmitterMgrType {
public:
    struct EmitterInfo {
        CVector position;
        float volume = 0.0f;
        bool valid = false;
        bool mission = false;
        bool musicFlag = false;
        bool preload = false;
        int curve = 0;
        uint32_t stream = 0;
        uint16_t valueA = 0;
        uint16_t valueB = 0;
    };
    static constexpr float kNoOffer = 1000000.0f;

    void SetClosest(uint32_t stream, float distanceSquared, const CVector& position, float volume, int curve,
                    bool missionSource, uint16_t valueA, uint16_t valueB, bool flag);
    void SetClosest(const EmitterInfo& info, float distanceSquared);
    bool AddStreamedEmitter(const EmitterInfo& info);
    bool RemoveStreamedEmitter(uint32_t stream);
    void Update();
    void Reset();

    const EmitterInfo& Offer() const { return m_Offer; }
    const EmitterInfo& Playing() const { return m_Playing; }

    // The hash of the stream the manager last started (0 none).
    uint32_t m_nStream = 0;

private:
    float m_fNearest = kNoOffer;
    EmitterInfo m_Offer;
    EmitterInfo m_Playing;
    EmitterInfo m_Registered[3];
};
inline StreamedEmitterMgrType StreamedEmitterMgr;
