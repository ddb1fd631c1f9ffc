#pragma once
// The override nodes of the social actions: one per ped social action (25)
// and one per player social action (13) in the global action tree, each a
// file reference into which a script may load its own tree, and the
// default file read there at start-up and read again when the script's
// overrides are purged.
class ActionNodeFileReference;
class ActionNode;

namespace socialoverride {

constexpr int kAmbientCount = 25;  // SocialAnimEnum 0 to 24
constexpr int kPlayerCount = 13;   // HUD components 23 to 35
constexpr int kFirstPlayerHudComponent = 23;

// The path of the override node and the default file of an action; null
// outside the table.
const char* OverridePath(bool player, int action);
const char* DefaultFile(bool player, int action);

// The override node of an action in the global tree, found below its
// parent node so that a node whose file did not load is found too; null
// when the tree has none.
ActionNodeFileReference* FindOverrideNode(bool player, int action);

// Empties the node and reads the action's default file into it again.
// False when the node is no file reference, the action is outside the
// table, or the file did not load: the node is left empty and the file is
// named once on stderr.
bool RestoreDefaultFile(ActionNode* node, bool player, int action);

// Names once every default file whose node is in the tree but empty;
// answers how many are empty.
int ReportEmptyOverrideNodes();

}  // namespace socialoverride
