/*
 * Fills the action tree's registries once and swaps its global root for a scope's lifetime.
 */
#include "support/TestSupport.h"

#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/Catalogues.h"

void EnsureRegistries() {
    static bool s_Done = false;
    if (s_Done) return;
    s_Done = true;
    InstallActionTreeCatalogues();
    ActionTreeNamePath::InitStatic();
    Track::Init();
    Condition::Init();
}

RootScope::RootScope() : m_pSaved(ActionNode::m_Root) {
    m_Root.m_Name.SetString("Global");
    ActionNode::m_Root = &m_Root;
}

RootScope::~RootScope() {
    m_Root.m_Children.Clear();
    // Nested scopes must end in reverse order to restore each saved root.
    ActionNode::m_Root = m_pSaved;
}
