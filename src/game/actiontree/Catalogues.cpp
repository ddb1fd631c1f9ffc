#include "game/actiontree/Catalogues.h"

#include <cstring>

#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"

namespace {
// The weapon model of a name; the lookup lower-cases its text, so it works
// on a copy (a name too long for any model is not one).
int32_t FindWeaponModel(const char* name) {
    char text[80];
    const size_t n = strnlen(name, sizeof text);
    if (n == sizeof text) return -1;
    std::memcpy(text, name, n + 1);
    return CModelInfo::FindWeapon(text);
}
}  // namespace

void InstallActionTreeCatalogues() {
    SetActionTreeCatalogues({&GetConditionRegistrationTable, &GetTrackRegistrationTable, &GlobalButes::RegisterClasses});
    ObjectButes::s_pFindWeaponModel = &FindWeaponModel;
}
