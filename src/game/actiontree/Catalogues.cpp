#include "game/actiontree/Catalogues.h"

#include "game/actiontree/tuning/GlobalButes.h"

void InstallActionTreeCatalogues() {
    SetActionTreeCatalogues({&GetConditionRegistrationTable, &GetTrackRegistrationTable, &GlobalButes::RegisterClasses});
}
