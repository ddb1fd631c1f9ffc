/*
 * Holds a total and a byte per type, loaded from a text line or an int array, and draws a type at
 * random in proportion to those bytes. GetNumTypes sets how many numbers are loaded or copied,
 * bounded by the room for them.
 */
#include "game/vehicles/ObjectNumbersInfo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/Random.h"

CObjectNumbersInfo& CObjectNumbersInfo::operator=(const CObjectNumbersInfo& other) {
    if (this == &other) return *this;
    m_nTotal = other.m_nTotal;
    // Inside the copy constructor GetNumTypes is still the base version, so m_nNumTypes has to be
    // set before this assignment runs.
    for (int i = 0; i < TypesInRange(); ++i) SetNumOfType(i, other.GetNumOfType(i));
    return *this;
}

int CObjectNumbersInfo::TypesInRange() const { return std::clamp(GetNumTypes(), 0, kMaxTypes); }

int CObjectNumbersInfo::GetNumOfType(int type) const {
    if (type < 0 || static_cast<uint32_t>(type) >= m_aNumbers.GetSize()) return 0;
    return m_aNumbers[static_cast<uint32_t>(type)];
}

void CObjectNumbersInfo::SetNumOfType(int type, int n) {
    if (type < 0 || type >= kMaxTypes) return;
    const auto index = static_cast<uint32_t>(type);
    while (m_aNumbers.GetSize() < index) m_aNumbers.PushBack(0);
    // Only the low byte is kept: 300 is stored as 44.
    const auto value = static_cast<uint8_t>(n);
    if (index < m_aNumbers.GetSize())
        m_aNumbers[index] = value;
    else
        m_aNumbers.PushBack(value);
}

namespace {

// A line's number as "%d" reads it (blanks first); false when there is none
// or it does not fit an int, which a table's line is refused for.
bool ReadNumbersInfoInt(const char* p, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool CObjectNumbersInfo::LoadInfo(const char* line) {
    m_nTotal = 0;
    m_aNumbers.Clear();
    if (line == nullptr || !ReadNumbersInfoInt(line, m_nTotal)) return false;
    const char* p = line;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;  // to the total's first digit
    for (int i = 0; i < TypesInRange(); ++i) {
        while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
        int n = 0;
        if (*p == '\0' || !ReadNumbersInfoInt(p, n)) return false;
        m_aNumbers.PushBack(static_cast<uint8_t>(n));
    }
    return true;
}

void CObjectNumbersInfo::LoadInfo(const int* list) {
    m_nTotal = list[0];
    for (int i = 0; i < TypesInRange(); ++i) SetNumOfType(i, list[i + 1]);
}

int CObjectNumbersInfo::GetRandomIndex() const {
    if (m_nTotal <= 0) return -1;  // a negative total from the data draws nothing either
    // The draw is taken as 31 bits and scaled to 0..m_nTotal-1, in 64 bits so the product cannot
    // overflow. With total 10 and numbers 5, 3, 0, r of 0-4 gives type 0, 5-7 gives type 1, and 8
    // or 9 gives -1.
    const int64_t r = (static_cast<int64_t>(base::Random()) * m_nTotal) >> 31;
    int64_t sum = 0;
    for (uint32_t i = 0; i < m_aNumbers.GetSize(); ++i) {
        sum += m_aNumbers[i];
        if (sum > r) return static_cast<int>(i);
    }
    return -1;
}
