// interim: the engine's start-up calls; loading "Act/Act.DIR", the trees
// that are always loaded and the tuning tree come with the archive loader.
#include "engine/actiontree/ActionNode.h"
#include "base/CallLog.h"

void ActionNode::Init() { calllog::Call("ActionNode::Init"); }
