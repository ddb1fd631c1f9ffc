#pragma once
// interim(game/audio): the world sound emitters tied to objects, the
// streamed emitters and the volume tables; emitters only name themselves and
// every volume table carries 30 m.
#include <cstdint>

#include "base/Trace.h"
#include "base/Vector.h"

class CObject;

class EmitterQueue {
public:
    static void ToggleObjectEmitter(CObject*, bool on) { MARROWFEN_TRACE("EmitterQueue::ToggleObjectEmitter", on); }
};

class StreamedEmitterMgrType {
public:
    void SetClosest(uint32_t stream, float distanceSquared, const CVector&, float share, int volumeTable, bool,
                    uint16_t, uint16_t, bool) {
        MARROWFEN_TRACE("StreamedEmitterMgr::SetClosest", stream, distanceSquared, share, volumeTable);
    }
};
inline StreamedEmitterMgrType StreamedEmitterMgr;

class VolumeTable {
public:
    float m_fMaxDistance = 30.0f;
    static VolumeTable TableList[10];
};
inline VolumeTable VolumeTable::TableList[10];
