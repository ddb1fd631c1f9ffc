#pragma once
// A headless run over the sample disc with the game's action trees readable:
// the catalogues of tracks and conditions installed, the disc mounted and
// the level streaming.
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/Catalogues.h"
#include "game/core/Pools.h"
#include "SampleDiscSetup.h"

namespace sample_disc {

// The tree engine ready to load and play the disc's trees: the catalogues
// of tracks and conditions installed, the registries and name tables made.
inline void StartTreeEngine() {
    InstallActionTreeCatalogues();
    ActionTreeNamePath::InitStatic();
    Track::Init();
    Condition::Init();
    ActionNode::Init();
    ActionContext::Init();
}

inline void StartWithTrees(CTexDictionary** levelTextures) {
    CPools::Initialise();
    InstallActionTreeCatalogues();
    ActionTreeNamePath::InitStatic();
    Track::Init();
    Condition::Init();
    ASSERT_NO_FATAL_FAILURE(Mount());
    ActionNode::Init();
    ActionContext::Init();
    ASSERT_NO_FATAL_FAILURE(LoadLevelAndStream(levelTextures));
}

}  // namespace sample_disc
