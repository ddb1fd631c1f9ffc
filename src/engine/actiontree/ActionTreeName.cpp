/*
 * Sets the two path keys by hashing ".." and "." at start-up.
 */
#include "engine/actiontree/ActionTreeName.h"

ActionTreeName ActionTreeNamePath::s_CNameTraverseUp;
ActionTreeName ActionTreeNamePath::s_CNameTraverseDown;

void ActionTreeNamePath::InitStatic() {
    s_CNameTraverseUp.SetString("..");
    s_CNameTraverseDown.SetString(".");
}
