#pragma once
// interim(game/audio): the world sound emitters tied to objects and the
// streamed emitters; emitters only name themselves.
#include <cstdint>

#include "base/Trace.h"
#include "base/Vector.h"
#include "game/audio/VolumeTable.h"

class CObject;

class EmitterQueue {
public:
    static void ToggleObjectEmitter(CObject*, bool on) { MARROWFEN_TRACE("EmitterQueue::ToggleObjectEmitter", on); }
    // interim(game/audio): no world emitter is loaded to switch; the
    // request (the emitter's name hash) only names itself.
    static void EnableEmitter(uint32_t nameHash, bool on) { MARROWFEN_TRACE("EmitterQueue::EnableEmitter", nameHash, on); }
    // interim(game/audio): scripted emitters are not played; starting and
    // clearing one only names itself.
    static void AddScriptedEmitter(float x, float y, float z, uint32_t sound, int curve, uint8_t weatherMask) {
        MARROWFEN_TRACE("EmitterQueue::AddScriptedEmitter", x, y, z, sound, curve, weatherMask);
    }
    static void ClearScriptedEmitter(float x, float y, float z, uint32_t sound) {
        MARROWFEN_TRACE("EmitterQueue::ClearScriptedEmitter", x, y, z, sound);
    }
    // Set while the scripts have stopped the ambient sounds.
    static inline bool ms_bStopped = false;
};

class StreamedEmitterMgrType {
public:
    void SetClosest(uint32_t stream, float distanceSquared, const CVector&, float share, int volumeTable, bool,
                    uint16_t, uint16_t, bool) {
        MARROWFEN_TRACE("StreamedEmitterMgr::SetClosest", stream, distanceSquared, share, volumeTable);
    }
    // The hash of the stream the manager last started; it starts none yet.
    uint32_t m_nStream = 0;
};
inline StreamedEmitterMgrType StreamedEmitterMgr;

