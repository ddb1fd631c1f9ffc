#include "game/actiontree/Catalogues.h"

#include "game/tuning/GlobalButes.h"

void InstallActionTreeCatalogues() {
    SetActionTreeCatalogues({&GetConditionRegistrationTable, &GetTrackRegistrationTable, &GlobalButes::RegisterClasses});
}
