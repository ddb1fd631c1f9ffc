// interim: the engine's start-up calls; loading "Act/Act.DIR", the trees
// that are always loaded and the tuning tree come with the archive loader.
#include "actiontree/ActionNode.h"
#include "actiontree/tuning/GlobalButes.h"
#include "core/CallLog.h"

void ActionNode::Init() { calllog::Call("ActionNode::Init"); }

void GlobalButes::Init() { calllog::Call("GlobalButes::Init"); }
