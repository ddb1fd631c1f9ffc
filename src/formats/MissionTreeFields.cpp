/*
 * Looks up stored fields of the mission classes by name and hands out the default words of
 * condition images. The class list is expanded into class rows, a namespace of field rows per
 * class and a table pointing at those rows, always in the same order, so one index from
 * FindMissionClass serves them all. The default words are gathered on the first call to
 * MissionConditionImage and kept from then on.
 */
#include "formats/MissionTreeFields.h"

#include <cstring>

namespace {

struct MissionFieldRow {
    const char* m_pShortName;
    const char* m_pMember;
    uint16_t m_Offset;
    const char* m_pType;
    uint32_t m_DefaultBits;
};

// Keeps the bit pattern: 1.0f gives 0x3F800000, while the int overload turns -1 into 0xFFFFFFFF.
constexpr uint32_t MissionDefaultBits(float value) {
    return __builtin_bit_cast(uint32_t, value);
}
constexpr uint32_t MissionDefaultBits(int value) { return uint32_t(value); }

#define MF_MISSION_TYPE_S32 "s32"
#define MF_MISSION_TYPE_F32 "f32"
#define MF_MISSION_TYPE_U8 "u8"
// MissionConditionImage compares with this text and the next to leave such fields out, so they
// must change together.
#define MF_MISSION_TYPE_String "text"
#define MF_MISSION_TYPE_Name "name"

struct MissionClassRow {
    const char* m_pShortName;
    uint32_t m_StoredSize;
    bool m_bCondition;
};
#define MF_MISSION_CLASS_ROW(Class, shortName, size, condition) {shortName, size, condition},
const MissionClassRow kMissionClasses[] = {MF_MISSION_TREE_CLASSES(MF_MISSION_CLASS_ROW)};

#define MF_MISSION_FIELD_ROW(C, T, member, offset, def) \
    {kShortName, #member, offset, MF_MISSION_TYPE_##T, MissionDefaultBits(def)},
// The namespace gives each class its own kRows, and the kShortName that MF_MISSION_FIELD_ROW picks
// up unqualified.
#define MF_MISSION_CLASS_FIELDS(Class, shortName, size, condition) \
    namespace Class##Rows {                                         \
    constexpr const char* kShortName = shortName;                   \
    const MissionFieldRow kRows[] = {MF_MISSION_FIELDS_##Class(MF_MISSION_FIELD_ROW, Class)}; \
    }
MF_MISSION_TREE_CLASSES(MF_MISSION_CLASS_FIELDS)

struct MissionClassFields {
    const MissionFieldRow* m_pRows;
    uint32_t m_Count;
};
#define MF_MISSION_CLASS_TABLE(Class, shortName, size, condition) \
    {Class##Rows::kRows, uint32_t(sizeof(Class##Rows::kRows) / sizeof(Class##Rows::kRows[0]))},
const MissionClassFields kMissionClassFields[] = {MF_MISSION_TREE_CLASSES(MF_MISSION_CLASS_TABLE)};

constexpr uint32_t kMissionClassCount = sizeof(kMissionClasses) / sizeof(kMissionClasses[0]);

int FindMissionClass(const std::string& shortName) {
    for (uint32_t i = 0; i < kMissionClassCount; ++i)
        if (shortName == kMissionClasses[i].m_pShortName) return int(i);
    return -1;
}

}  // namespace

// Both names must match exactly; on false, out is left as it was.
bool FindMissionTreeField(const std::string& shortName, const std::string& field, TuningFieldSpot* out) {
    const int c = FindMissionClass(shortName);
    if (c < 0) return false;
    const MissionClassFields& fields = kMissionClassFields[c];
    for (uint32_t i = 0; i < fields.m_Count; ++i) {
        if (field != fields.m_pRows[i].m_pMember) continue;
        out->m_Offset = fields.m_pRows[i].m_Offset;
        out->m_pType = fields.m_pRows[i].m_pType;
        return true;
    }
    return false;
}

// PeriodCond gives two entries, {8, 0} and {12, 0xFFFFFFFF}. The outputs are written only on true,
// and the defaults point into static storage that the caller must not free.
bool MissionConditionImage(const std::string& shortName, uint32_t* size, const MissionFieldDefault** defaults,
                           uint32_t* count) {
    static MissionFieldDefault s_Defaults[kMissionClassCount][8];
    static uint32_t s_Counts[kMissionClassCount];
    static const bool s_Built = [] {
        for (uint32_t c = 0; c < kMissionClassCount; ++c) {
            const MissionClassFields& fields = kMissionClassFields[c];
            // Track classes are gathered too, though not handed out. MissionButtonTrigger has nine
            // number fields, so the bound keeps it inside its row of eight; the conditions have at
            // most four.
            for (uint32_t i = 0; i < fields.m_Count && s_Counts[c] < 8; ++i) {
                // Texts and names have no default but none.
                if (std::strcmp(fields.m_pRows[i].m_pType, "text") == 0 ||
                    std::strcmp(fields.m_pRows[i].m_pType, "name") == 0)
                    continue;
                s_Defaults[c][s_Counts[c]++] = {fields.m_pRows[i].m_Offset, fields.m_pRows[i].m_DefaultBits};
            }
        }
        return true;
    }();
    (void)s_Built;
    const int c = FindMissionClass(shortName);
    if (c < 0 || !kMissionClasses[c].m_bCondition) return false;
    *size = kMissionClasses[c].m_StoredSize;
    *defaults = s_Defaults[c];
    *count = s_Counts[c];
    return true;
}
