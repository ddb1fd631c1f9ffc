/*
 * Keeps one record of values per ped type and fills them from the ped data table. Initialise must
 * run before a load, because lines whose type has no record are skipped. Loading writes into the
 * existing records, so pointers from Get last until Shutdown.
 */
#include "game/peds/PedType.h"

#include <string>

#include "formats/PedData.h"
#include "game/peds/detail/PedTableFile.h"

CPedType* CPedType::ms_apPedType[kNumPedTypes] = {};

CPedType::CPedType() : m_afValues{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}, m_anValues{0, 0} {}

void CPedType::Initialise() {
    for (CPedType*& record : ms_apPedType) {
        if (record == nullptr) record = new CPedType;
        // Index 2 is left out, so a new record keeps -1 there until a line gives it.
        record->m_afValues[0] = record->m_afValues[1] = record->m_afValues[3] = record->m_afValues[4] = 0.0f;
    }
    LoadPedData();
}

void CPedType::Shutdown() {
    for (CPedType*& record : ms_apPedType) {
        delete record;
        record = nullptr;
    }
}

void CPedType::LoadPedData() {
    std::string text;
    if (!ReadPedTableFile(formats::kPedDataFile, formats::kPedDataMaxSize, text)) return;
    LoadPedData(text.data(), text.size(), formats::kPedDataFile);
}

void CPedType::LoadPedData(const char* text, size_t size, const char* file) {
    for (const formats::PedDataLine& line : formats::ReadPedData(text, size, file)) {
        const int type = PedTypeEnum::GetType(line.type.c_str());
        if (type < 0 || ms_apPedType[type] == nullptr) continue;  // not a ped type: passed over
        CPedType& record = *ms_apPedType[type];
        // Only the first three numbers are scaled: 100 is stored as 2.0. Values the line omits
        // keep what they had.
        for (int k = 0; k < kNumValues && k < line.given; ++k)
            record.m_afValues[k] = k < 3 ? line.numbers[k] / 50.0f : line.numbers[k];
        // The integers are counted after the floats and stored in reverse order, the first going
        // to slot 1.
        if (line.given > kNumValues) record.m_anValues[1] = line.integers[0];
        if (line.given > kNumValues + 1) record.m_anValues[0] = line.integers[1];
    }
}

const CPedType* CPedType::Get(int pedType) {
    return pedType >= 0 && pedType < kNumPedTypes ? ms_apPedType[pedType] : nullptr;
}
