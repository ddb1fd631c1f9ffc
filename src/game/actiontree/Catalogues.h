#pragma once
// The game's catalogues of condition, track and tuning classes, handed to
// the action-tree engine's registries.
#include "engine/actiontree/registry/TrackOrCondition.h"

TrackRegistrationTable GetConditionRegistrationTable();
TrackRegistrationTable GetTrackRegistrationTable();

// Installs the catalogues; called before the registries are set up.
void InstallActionTreeCatalogues();
