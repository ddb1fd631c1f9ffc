// The statistics screen's layout and formatting, the principal statistics
// and the statistics' save record.
#include <bit>

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "game/core/SaveRecord.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsSources.h"

using NSaveDataStructures::SStatsSaveData;

// Turns statistics into screen text, keeps the ordered list of items the statistics screen shows,
// and packs the statistics into their save record. For text, Describe picks a text key and typed
// parameters by the statistic's kind, and FormatToString hands those to CFont and formats the
// key's text. The table below names the statistic behind each principal cell. UpdatePrincipalStats
// copies the current values into those cells, and GetPrincipalDiffStatAsInt later measures growth
// against the copy, so the update has to come first. Saving and loading move the stored statistics
// and the principal cells together, so that baseline survives a reload.
const uint16_t CStats::ms_PrincipalStatsRef[kNumPrincipal] = {
    46,  31,  166, 308, 323, 311, 314, 320, 317, 169, 170, 205, 0, 0,  198, 34, 0,   35, 154,
    158, 146, 160, 148, 162, 150, 164, 152, 132, 0,   25,  26,  22, 20, 21, 0,  0,   302, 24,
};

namespace {

// Given both to the writer and to the validity check, so the two agree on version, size and both
// counts. Changing kNumStored or kNumPrincipal changes these words as well as the loops below.
constexpr uint32_t kStatsSaveHeader[4] = {SStatsSaveData::kVersion, static_cast<uint32_t>(SStatsSaveData::kSize),
                                          CStats::kNumStored, CStats::kNumPrincipal};

// The maximum a ratio statistic is shown against; -1 for none.
int StatRatioMaximum(StatEnum stat) {
    // The collectable maxima are asked for at each call, so they follow whichever sources are
    // installed. A ratio statistic not listed still gets a second parameter, with the value -1.
    switch (stat) {
    case 1: return 40;
    case 267: return StatsSources().MaxCollectable(1);
    case 268: return StatsSources().MaxCollectable(2);
    case 269: return StatsSources().MaxCollectable(3);
    case 279: return 5;
    case 280: return 11;
    default: return -1;
    }
}

// Appends at display.count and advances it, so the order of calls is the order of the parameters.
// There is no bounds check: params needs room for the four that Describe adds at most, for a time
// of a day or longer.
void StatParamInt(CStatInfo::Display& display, int value) {
    CStatInfo::Display::Param& param = display.params[display.count++];
    param.type = CStatInfo::Display::Param::INT;
    param.i = value;
}

void StatParamFloat(CStatInfo::Display& display, float value) {
    CStatInfo::Display::Param& param = display.params[display.count++];
    param.type = CStatInfo::Display::Param::FLOAT;
    param.f = value;
}

}  // namespace

CStatInfo::Display CStatInfo::Describe(StatEnum stat) {
    Display display;
    // Tested before GetKind sees the number. The display returned here has had no key set, which
    // FormatToString takes as nothing to format.
    if (stat < 0 || stat >= CStats::kNumStats) return display;
    switch (CStats::GetKind(stat)) {
    case COUNT:
        display.key = "STAT_INT";
        StatParamInt(display, CStats::GetAsInt(stat));
        break;
    case RATIO:
        display.key = "STAT_RATIO";
        StatParamInt(display, CStats::GetAsInt(stat));
        // The count goes first and the maximum second; the text for STAT_RATIO receives them in
        // that order.
        StatParamInt(display, StatRatioMaximum(stat));
        break;
    case NUMBER:
        display.key = "STAT_FLOAT";
        StatParamFloat(display, CStats::GetAsFloat(stat));
        break;
    case PERCENTAGE:
        display.key = "STAT_PCT";
        StatParamFloat(display, CStats::GetAsFloat(stat));
        break;
    case DISTANCE:
        display.key = "STAT_DISTANCE";
        // Shown in thousands of the stored unit: a value of 2500 gives 2.5.
        StatParamFloat(display, CStats::GetAsFloat(stat) / 1000.0f);
        break;
    case MONEY:
        display.key = "STAT_MONEY";
        StatParamInt(display, CStats::GetAsInt(stat));
        break;
    case TIME: {
        // Read as unsigned so that a wrapped counter never shows negative parts.
        const uint32_t seconds = static_cast<uint32_t>(CStats::GetAsInt(stat)) / 1000u;
        // The narrow type is wide enough: the largest 32-bit millisecond count is 4,294,967 whole
        // seconds, which is 49 days.
        const uint8_t days = static_cast<uint8_t>(seconds / 86400u);
        const uint32_t rest = seconds % 86400u;
        // The day part has its own key because it adds a parameter: STAT_TIME_D takes four,
        // STAT_TIME three. For 90,061,000 ms, seconds is 90,061, days is 1 and rest is 3,661,
        // giving 1, 1, 1, 1. For 3,661,000 ms only the last three are added.
        display.key = days != 0 ? "STAT_TIME_D" : "STAT_TIME";
        if (days != 0) StatParamInt(display, days);
        StatParamInt(display, static_cast<int>(rest / 3600u));
        StatParamInt(display, static_cast<int>(rest / 60u % 60u));
        StatParamInt(display, static_cast<int>(rest % 60u));
        break;
    }
    case TEXT: {
        display.key = "STAT_STRING";
        Display::Param& param = display.params[display.count++];
        param.type = Display::Param::TEXT;
        // Holds a text key, not the words to show; FormatToString looks it up when it formats.
        param.textKey = CStats::GetAsString(stat);
        break;
    }
    default: break;
    }
    return display;
}

void CStatInfo::FormatToString(StatEnum stat, char16_t* buffer, int size) {
    const Display display = Describe(stat);
    // Returns before the first parameter reaches CFont, so no parameter is handed over without the
    // FormatText call that goes with it. The buffer is left untouched in this case.
    if (display.key == nullptr || buffer == nullptr || size <= 0) return;
    for (int i = 0; i < display.count; ++i) {
        const Display::Param& param = display.params[i];
        switch (param.type) {
        case Display::Param::INT: CFont::AddFormatParamNum(float(param.i)); break;
        case Display::Param::FLOAT: CFont::AddFormatParamNum(param.f); break;
        case Display::Param::TEXT:
            // A null key still adds an empty string, so the number of parameters stays what the
            // STAT_STRING text is given otherwise.
            CFont::AddFormatNumParam(param.textKey != nullptr ? TextManager::Get(param.textKey) : u"");
            break;
        }
    }
    CFont::FormatText(buffer, TextManager::Get(display.key), size);
}

void CStatLayout::FormatStat(char16_t* buffer, int size) const {
    // For an item that is not a statistic nothing is written, so the caller must not expect even
    // an empty string in the buffer.
    if (IsStat()) CStatInfo::FormatToString(m_nStat, buffer, size);
}

void CStats::Append(CStatLayout::Kind kind, const char* label, StatEnum stat) {
    // Scripts build the layout; a full one refuses further items.
    if (ms_iNumLayoutItems >= kNumLayoutItems) return;
    CStatLayout& item = ms_StatsLayout[ms_iNumLayoutItems++];
    item.m_nKind = kind;
    item.m_nStat = static_cast<uint16_t>(stat);
    // Only the label's hash is kept, so the caller's string need not outlive the call. A null
    // label is stored as 0.
    item.m_nLabel = label != nullptr ? HashUCstring(label) : 0;
}

void CStats::LayoutAddGroup(const char* label) { Append(CStatLayout::GROUP, label, CStatLayout::kNoStat); }

void CStats::LayoutAddHeading(const char* label) { Append(CStatLayout::HEADING, label, CStatLayout::kNoStat); }

void CStats::LayoutAddStat(const char* label, StatEnum stat) { Append(CStatLayout::STAT, label, stat); }

const CStatLayout* CStats::GetLayoutItem(int index) {
    // Bounded by the items added so far, not by the table's capacity, so a caller can step the
    // index up from 0 until it gets null.
    return index >= 0 && index < ms_iNumLayoutItems ? &ms_StatsLayout[index] : nullptr;
}

void CStats::UpdatePrincipalStats() {
    for (int i = 0; i < kNumPrincipal; ++i) {
        const int stat = ms_PrincipalStatsRef[i];
        // Whole-number kinds are stored as they are and fractional ones as the float's bit
        // pattern, since a cell is a plain 32-bit word. Kinds with no case here, such as
        // PERCENTAGE and TEXT, leave their cell as it was.
        switch (GetKind(stat)) {
        case CStatInfo::COUNT:
        case CStatInfo::RATIO:
        case CStatInfo::MONEY:
        case CStatInfo::TIME: ms_PrincipalStats[i] = static_cast<uint32_t>(GetAsInt(stat)); break;
        case CStatInfo::NUMBER:
        case CStatInfo::DISTANCE: {
            ms_PrincipalStats[i] = std::bit_cast<uint32_t>(GetAsFloat(stat));
            break;
        }
        default: break;
        }
    }
}

int CStats::GetPrincipalDiffStatAsInt(PrincipalStatEnum index) {
    if (index < 0 || index >= kNumPrincipal) return 0;
    // Subtracting as unsigned keeps the difference right for a whole-number counter that has
    // wrapped: from 0xFFFFFFFE to 3 gives 5. A value lower than the baseline comes out negative
    // after the cast.
    return static_cast<int>(static_cast<uint32_t>(GetAsInt(ms_PrincipalStatsRef[index])) - ms_PrincipalStats[index]);
}

void CStats::SaveToMemoryCard(SStatsSaveData& data) {
    uint8_t* out = data.bytes;
    WriteSaveRecordWords(out, kStatsSaveHeader, 4, SStatsSaveData::kPadding, SStatsSaveData::kPaddingWords);
    for (int i = 0; i < kNumStored; ++i) {
        // Cell i lies at kStats + 4 * i. The 260 statistics fill bytes 16 to 1055, so the
        // principal cells start at 1056 with no gap, and their 152 bytes end where the padding
        // begins, at 1208.
        ByteReader::PutBE32(out + SStatsSaveData::kStats + size_t(i) * 4, ms_Stats[i]);
    }
    for (int i = 0; i < kNumPrincipal; ++i) {
        ByteReader::PutBE32(out + SStatsSaveData::kPrincipal + size_t(i) * 4, ms_PrincipalStats[i]);
    }
}

bool CStats::LoadFromMemoryCard(const SStatsSaveData& data) {
    return LoadFromMemoryCard(data.bytes, sizeof data.bytes);
}

bool CStats::LoadFromMemoryCard(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size < SStatsSaveData::kSize) return false;
    // Both checks come before the first assignment, so a refused record leaves the current
    // statistics and principal cells as they were.
    if (!SaveRecordWordsValid(bytes, size, kStatsSaveHeader, 4, SStatsSaveData::kPadding,
                              SStatsSaveData::kPaddingWords)) {
        return false;
    }
    for (int i = 0; i < kNumStored; ++i) {
        ms_Stats[i] = ByteReader::BE32(bytes + SStatsSaveData::kStats + size_t(i) * 4);
    }
    for (int i = 0; i < kNumPrincipal; ++i) {
        // The words are restored bit for bit, so a cell that holds a float's pattern needs no
        // conversion.
        ms_PrincipalStats[i] = ByteReader::BE32(bytes + SStatsSaveData::kPrincipal + size_t(i) * 4);
    }
    return true;
}
