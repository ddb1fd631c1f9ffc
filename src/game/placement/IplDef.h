#pragma once
// The record of one placement slot, which also holds the resume state of an
// interrupted placement-file read.
#include <cstdint>

#include "base/Rect.h"
#include "formats/IplStoreFile.h"

struct IplDef {
    // The record as the slot file stores it, big-endian, in this field order.
    static constexpr uint32_t kFileRecordSize = formats::kIplRecordSize;

    CRect bounds;
    char name[32] = {};
    uint32_t nameHash = 0;
    int32_t areaCode = -1;
    int16_t buildingRange[2] = {32767, -32768};
    int16_t dummyRange[2] = {32767, -32768};
    int16_t propRange[2] = {32767, -32768};
    int16_t objectRange[2] = {32767, -32768};
    int16_t projectileRange[2] = {32767, -32768};
    int16_t spare = -1;
    uint8_t spareFlag = 0;
    uint8_t loaded = 0;
    uint8_t required = 0;
    uint8_t disabled = 1;
    uint8_t removeForGood = 0;
    uint8_t spareFlag2 = 0;
    uint8_t worldDataEnabled = 0;
    uint8_t loadWholeNext = 0;
    uint8_t spare2[2] = {};
    int32_t resumeOffset = 0;
    uint32_t resumeTag = 0;
    int32_t resumeElementIndex = 0;
    int32_t resumeElementCount = 0;
    int32_t resumeSectionIndex = 0;
    int32_t resumeSectionCount = 0;
};
