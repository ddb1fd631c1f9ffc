#pragma once
// The ped categories the whole program tells apart: players, authority
// figures, school kids, small school kids and the elderly, from the ped
// type and the ped's description.
class CPedModelInfo;

namespace pedcategory {

bool IsPlayerType(int pedType);     // PLAYER1 or PLAYER2
bool IsAuthorityType(int pedType);  // PREFECT, COP or TEACHER
// NERD to STUDENT, GRISP and PLAYER1 (not PLAYER2).
bool IsSchoolKidType(int pedType);
// A school kid whose description gives the small character size; false
// without a description.
bool IsSmallSchoolKid(int pedType, const CPedModelInfo* info);
// A description whose stat profile is one of the two old-age profiles;
// false without a description or profile.
bool IsElderly(const CPedModelInfo* info);
// The ped description of a model index; null when it holds none.
const CPedModelInfo* PedModelInfoOf(int modelIndex);

}  // namespace pedcategory
