#pragma once
// The per-ped-type tuning records of "Config/Dat/PED.DAT", one per ped type.
#include <cstddef>
#include <cstdint>

#include "game/peds/PedEnums.h"

class CPedType {
public:
    static constexpr int kNumPedTypes = PedTypeEnum::kCount;
    static constexpr int kNumValues = 5;

    // Every value -1, both integers 0.
    CPedType();

    // Makes the records (values 0, the third -1 until the file sets it) and
    // reads the file into them; again after a Shutdown, or over the records
    // already made.
    static void Initialise();
    static void Shutdown();
    // Reads the file (at most 16,384 bytes) into the records; a file that
    // does not open or does not fit leaves them as they are, with a message.
    static void LoadPedData();
    // The same from text already in memory; file names it in messages.
    static void LoadPedData(const char* text, size_t size, const char* file);

    // The record of a ped type; null outside the table or before Initialise.
    static const CPedType* Get(int pedType);

    static CPedType* ms_apPedType[kNumPedTypes];

    // The first three are stored at 1/50 of the file's value.
    float m_afValues[kNumValues];
    // Stored in the reverse of the file's order.
    int32_t m_anValues[2];
};
