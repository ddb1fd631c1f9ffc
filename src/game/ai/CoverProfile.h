#pragma once
// A named set of timings and distances for fighting from cover: one line
// of the profile table, also carried whole by every cover point and cover
// objective. A default-constructed profile holds the defaults.
#include <array>
#include <cstddef>

#include "formats/PedCoverFile.h"

struct CoverProfile {
    static constexpr size_t kNameSize = formats::kPedCoverNameMax + 1;

    CoverProfile() = default;
    // Copies every field (the whole name buffer).
    CoverProfile& operator=(const CoverProfile&) = default;
    CoverProfile(const CoverProfile&) = default;

    // From a line as the table reader gave it; fields it lacks keep the
    // defaults.
    void Set(const formats::PedCoverRecord& record);
    const char* GetName() const { return m_szName; }

    char m_szName[kNameSize] = {};
    float m_fSpareA = formats::kPedCoverDefaultReals[0];
    float m_fSpareB = formats::kPedCoverDefaultReals[1];
    // A target nearer than this draws the ped out of cover (unless held).
    float m_fBreakDistance = formats::kPedCoverDefaultReals[2];
    // The wait in cover is drawn between these (seconds).
    float m_fMinStayTime = formats::kPedCoverDefaultReals[3];
    float m_fMaxStayTime = formats::kPedCoverDefaultReals[4];
    float m_fState3Time = formats::kPedCoverDefaultReals[5];
    float m_fState5Time = formats::kPedCoverDefaultReals[6];
    std::array<int, 4> m_anSpare = {formats::kPedCoverDefaultInts[0], formats::kPedCoverDefaultInts[1],
                                    formats::kPedCoverDefaultInts[2], formats::kPedCoverDefaultInts[3]};
    bool m_bHold = formats::kPedCoverDefaultInts[4] != 0;
};
