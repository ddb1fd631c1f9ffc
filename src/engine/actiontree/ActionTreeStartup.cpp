// interim(engine/actiontree): the engine's start-up calls; loading
// "Act/Act.DIR", the trees that are always loaded and the tuning tree come with
// the archive loader.
#include "engine/actiontree/ActionNode.h"
#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void ActionNode::Init() { MARROWFEN_TRACE("ActionNode::Init"); }
