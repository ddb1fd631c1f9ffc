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
