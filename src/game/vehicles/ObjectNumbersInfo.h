#pragma once
// Wanted numbers per object type: how many of each kind an area wants (cars,
// bikes and police cars; or peds of each type) and the total they are
// weighed against.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"

class CObjectNumbersInfo {
public:
    static constexpr int kMaxTypes = 12;

    // numTypes is the derived record's type count; the record starts empty.
    explicit CObjectNumbersInfo(int numTypes) : m_nNumTypes(numTypes) {}
    virtual ~CObjectNumbersInfo() = default;
    CObjectNumbersInfo(const CObjectNumbersInfo& other) : m_nNumTypes(other.m_nNumTypes) { *this = other; }
    // Copies the total and, for each of this record's types, the source's
    // number.
    CObjectNumbersInfo& operator=(const CObjectNumbersInfo& other);

    virtual int GetNumTypes() const { return m_nNumTypes; }

    // 0 for a type the record holds no number for.
    int GetNumOfType(int type) const;
    // Stores n as a byte, first appending zeros up to the type; a type past
    // the record's room is refused.
    void SetNumOfType(int type, int n);

    // A line of the total and one number per type, blank-separated. The
    // record is emptied first, so loading an area twice never grows it.
    // False (the numbers read so far kept) when the line runs short.
    bool LoadInfo(const char* line);
    // list[0] is the total, list[1 ..] one number per type.
    void LoadInfo(const int* list);

    // The type drawn with chance number / total; -1 for "none" (the total
    // beyond the sum of the numbers) and, without drawing, when the total
    // is 0 or less.
    int GetRandomIndex() const;

    int32_t m_nTotal = 0;
    FixedSizedVector<uint8_t, kMaxTypes> m_aNumbers;

private:
    // The type count bounded by the numbers' room.
    int TypesInRange() const;
    int m_nNumTypes;
};

// The ambient traffic's numbers: cars, bikes and police cars (the vehicle
// list types).
class CAmbientVehicleInfo : public CObjectNumbersInfo {
public:
    static constexpr int kNumTypes = 3;
    CAmbientVehicleInfo() : CObjectNumbersInfo(kNumTypes) {}
    int GetNumTypes() const override { return kNumTypes; }
};
