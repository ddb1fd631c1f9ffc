/*
 * Fills a cover profile from one parsed record of the profile table.
 */
#include "game/ai/CoverProfile.h"

#include <algorithm>
#include <cstring>

void CoverProfile::Set(const formats::PedCoverRecord& record) {
    std::memset(m_szName, 0, sizeof m_szName);
    // At most kNameSize - 1 bytes are copied over the zeroed buffer, so a longer name is cut and
    // still ends in a zero.
    std::memcpy(m_szName, record.name.data(), std::min(record.name.size(), kNameSize - 1));
    m_fSpareA = record.reals[0];
    m_fSpareB = record.reals[1];
    m_fBreakDistance = record.reals[2];
    m_fMinStayTime = record.reals[3];
    m_fMaxStayTime = record.reals[4];
    m_fState3Time = record.reals[5];
    m_fState5Time = record.reals[6];
    for (size_t i = 0; i < m_anSpare.size(); ++i) m_anSpare[i] = record.ints[i];
    m_bHold = record.ints[4] != 0;
}
