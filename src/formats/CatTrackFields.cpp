/*
 * Flattens the track-class field lists into one table at compile time and searches it linearly by
 * exact class and member name, leaving the output untouched when nothing matches.
 */
#include "formats/CatTrackFields.h"

namespace {

struct CatTrackFieldRow {
    const char* m_pClass;
    const char* m_pMember;
    uint32_t m_Offset;
    const char* m_pType;
};

#define MF_CAT_TRACK_TYPE_S32 "s32"
#define MF_CAT_TRACK_TYPE_U8 "u8"
#define MF_CAT_TRACK_TYPE_String "text"
// The type is pasted onto MF_CAT_TRACK_TYPE_, so a list that uses a stored type without such a
// name above does not compile.
#define MF_CAT_TRACK_ROW(C, T, member, offset) {C, #member, offset, MF_CAT_TRACK_TYPE_##T},
#define MF_CAT_TRACK_CLASS_ROWS(Class, shortName) MF_CAT_TRACK_FIELDS_##Class(MF_CAT_TRACK_ROW, shortName)

const CatTrackFieldRow kCatTrackFieldRows[] = {MF_CAT_TRACK_CLASSES(MF_CAT_TRACK_CLASS_ROWS)};

#undef MF_CAT_TRACK_CLASS_ROWS
#undef MF_CAT_TRACK_ROW

}  // namespace

bool FindCatTrackField(const std::string& className, const std::string& member, CatTrackFieldSpot* out) {
    for (const CatTrackFieldRow& row : kCatTrackFieldRows) {
        if (className != row.m_pClass || member != row.m_pMember) continue;
        out->m_Offset = row.m_Offset;
        out->m_pType = row.m_pType;
        return true;
    }
    return false;
}
