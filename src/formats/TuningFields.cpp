/*
 * Turns the per-class field lists into one flat array of rows at compile time and searches it in
 * order by class and member name. MF_TUNING_CLASSES runs MF_TUNING_CLASS_ROWS for each class,
 * which expands that class's list with the two row macros. FindTuningField strips an optional
 * [index], finds the row and adds the element's distance to the row's offset.
 */
#include "formats/TuningFields.h"

#include <cstdlib>
#include <cstring>

namespace {

struct TuningFieldRow {
    const char* m_pClass;
    const char* m_pMember;
    uint16_t m_Offset;
    uint16_t m_Count;  // 0 for a single field
    uint8_t m_Size;
    const char* m_pType;
};

#define MF_TUNING_TYPE_S32 "s32", 4
#define MF_TUNING_TYPE_F32 "f32", 4
#define MF_TUNING_TYPE_U16 "u16", 2
#define MF_TUNING_TYPE_U8 "u8", 1
#define MF_TUNING_TYPE_String "text", 4
#define MF_TUNING_TYPE_Name "name", 4
#define MF_TUNING_ROW_TEXT(type, size) size, type
#define MF_TUNING_ROW_OF(C, T, name, offset, def) {#C, #name, offset, 0, MF_TUNING_ROW_TEXT_OF(MF_TUNING_TYPE_##T)},
#define MF_TUNING_ARRAY_ROW_OF(C, T, name, offset, count, def) \
    {#C, #name, offset, count, MF_TUNING_ROW_TEXT_OF(MF_TUNING_TYPE_##T)},
// The extra step lets a type macro expand to "f32", 4 first; just then can MF_TUNING_ROW_TEXT take
// it as two arguments and swap them into member order.
#define MF_TUNING_ROW_TEXT_OF(...) MF_TUNING_ROW_TEXT(__VA_ARGS__)
#define MF_TUNING_CLASS_ROWS(Class) MF_TUNING_FIELDS_##Class(MF_TUNING_ROW_OF, MF_TUNING_ARRAY_ROW_OF, Class)

const TuningFieldRow kTuningFieldRows[] = {MF_TUNING_CLASSES(MF_TUNING_CLASS_ROWS)};

}  // namespace

// On false, *out is left untouched.
bool FindTuningField(const std::string& className, const std::string& field, TuningFieldSpot* out) {
    std::string member = field;
    long index = -1;
    const size_t open = member.find('[');
    if (open != std::string::npos) {
        // The second test rejects an empty index: in "m_a[]" open is 3 and the size 5.
        if (member.back() != ']' || open + 2 >= member.size()) return false;
        const std::string digits = member.substr(open + 1, member.size() - open - 2);
        // Four digits at most keep strtol far from overflow, and a sign is refused, so -1 still
        // means no index was given.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 4) return false;
        index = std::strtol(digits.c_str(), nullptr, 10);
        member.resize(open);
    }
    for (const TuningFieldRow& row : kTuningFieldRows) {
        if (className != row.m_pClass || member != row.m_pMember) continue;
        const bool run = row.m_Count != 0;
        // Fails for a run without an index, a single field with one, or an index at or past the
        // count.
        if (run != (index >= 0) || (run && index >= row.m_Count)) return false;
        // m_f56[2] of VehicleCamButes gives 56 + 2 * 4 = 64.
        out->m_Offset = row.m_Offset + static_cast<uint32_t>(index < 0 ? 0 : index) * row.m_Size;
        out->m_pType = row.m_pType;
        return true;
    }
    return false;
}
