/*
 * Ties each social action to a node path and a default file, and uses the pair to find, refill and
 * check the file reference nodes of the global action tree. RowOf is the common gate: it turns the
 * player flag and action number into a table row, or null when out of range. RestoreDefaultFile
 * reloads one node handed to it, while ReportEmptyOverrideNodes walks both tables and looks up
 * each node itself. Both report through SayEmpty and share its flags, so a file is named once
 * whichever of them meets it first. The tree has to exist before the report, because nodes that
 * are not found are passed over.
 */
#include "game/ai/SocialOverrideNodes.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "base/SayOnce.h"
#include "engine/actiontree/ActionNode.h"

namespace socialoverride {

namespace {

// The position in the table is the action number, so rows must keep the order of the actions.
struct Row {
    const char* path;
    const char* file;
};

// Paths in 128-character fields and files in 64-character fields; an empty
// row ends each table.
constexpr Row kAmbient[kAmbientCount + 1] = {
    {"/Global/Ambient/SocialAnims/SocialAngryShove/Override", "SocialAngryShove.act"},
    {"/Global/Ambient/SocialAnims/SocialBringItOn/Override", "SocialBringItOn.act"},
    {"/Global/Ambient/SocialAnims/SocialShakeHead/Override", "SocialShakeHead.act"},
    {"/Global/Ambient/SocialAnims/SocialDismissShrug/Override", "SocialDismissShrug.act"},
    {"/Global/Ambient/SocialAnims/SocialFollow/Override", "SocialFollow.act"},
    {"/Global/Ambient/SocialAnims/SocialGive/Override", "SocialGive.act"},
    {"/Global/Ambient/SocialAnims/SocialHumiliateAttack/Override", "SocialHumiliateA.act"},
    {"/Global/Ambient/SocialAnims/SocialInsult1/Override", "SocialInsult1.act"},
    {"/Global/Ambient/SocialAnims/SocialInsultBird/Override", "SocialInsultBird.act"},
    {"/Global/Ambient/SocialAnims/SocialLaugh/Override", "SocialLaugh.act"},
    {"/Global/Ambient/SocialAnims/SocialReactCower/Override", "SocialReactCower.act"},
    {"/Global/Ambient/SocialAnims/SocialReactDontHurt/Override", "SocialReactDontHurt.act"},
    {"/Global/Ambient/SocialAnims/SocialReactAngry/Override", "SocialReactAngry.act"},
    {"/Global/Ambient/SocialAnims/SocialStopHand/Override", "SocialStopHand.act"},
    {"/Global/Ambient/SocialAnims/SocialWave/Override", "SocialWave.act"},
    {"/Global/Ambient/SocialAnims/SocialPraise/Override", "SocialPraise.act"},
    {"/Global/Ambient/SocialAnims/SocialChitChat/Override", "SocialChitChat.act"},
    {"/Global/Ambient/SocialAnims/SocialExtort/Override", "SocialExtort.act"},
    {"/Global/Ambient/SocialAnims/SocialGreeting/Override", "SocialGreeting.act"},
    {"/Global/Ambient/SocialAnims/SocialFlee/Override", "SocialFlee.act"},
    {"/Global/Ambient/SocialAnims/SocialTattle/Override", "SocialTattle.act"},
    {"/Global/Ambient/SocialAnims/SocialLostTemper/Override", "SocialLostTemper.act"},
    {"/Global/Ambient/SocialAnims/SocialApology/Override", "SocialApology.act"},
    {"/Global/Ambient/SocialAnims/SocialAcceptApology/Override", "SocialAcceptApology.act"},
    {"/Global/Ambient/SocialAnims/SocialWantGift/Override", "SocialWantGift.act"},
    {"", ""},
};

// Indexed from the first player HUD component: component 25 is action 25 - 23 = 2,
// PlayerFlirt.act.
constexpr Row kPlayer[kPlayerCount + 1] = {
    {"/Global/Player/Social_Actions/PositiveReaction/Apology/UseOverride/Override", "PlayerApologize.act"},
    {"/Global/Player/Social_Actions/PositiveReaction/SmoothTalk/UseOverride/Override", "PlayerSmoothTalk.act"},
    {"/Global/Player/Social_Actions/PositiveReaction/Flirt/UseOverride/Override", "PlayerFlirt.act"},
    {"/Global/Player/Social_Actions/MakeOut/Makeout/UseOverride/Override", "PlayerKiss.act"},
    {"/Global/Player/Social_Actions/AllyFollow/UseOverride/Override", "PlayerFollow.act"},
    {"/Global/Player/Social_Actions/NegativeReaction/UseOverride/Override", "PlayerTaunt.act"},
    {"/Global/Player/Social_Actions/HarassMoves/UseOverride/Override", "PlayerShove.act"},
    {"/Global/Player/Social_Actions/HarassMoves/Humiliations/UseOverride/Override", "PlayerHumiliate.act"},
    {"/Global/Player/Social_Actions/AllyStay/UseOverride/Override", "PlayerStop.act"},
    {"/Global/Player/Social_Actions/Give/UseOverride/Override", "PlayerGift.act"},
    {"/Global/Player/Social_Actions/DismissAlly/UseOverride/Override", "PlayerDismiss.act"},
    {"/Global/Player/Social_Actions/RecruitAlly/UseOverride/Override", "PlayerJoin.act"},
    {"/Global/Player/Social_Actions/PositiveReaction/Greet/UseOverride/Override", "PlayerGreet.act"},
    {"", ""},
};

// Testing against the counts, not the array sizes, keeps the empty end row out of reach: ambient
// action 25 gives null.
const Row* RowOf(bool player, int action) {
    if (action < 0) return nullptr;
    if (player) return action < kPlayerCount ? &kPlayer[action] : nullptr;
    return action < kAmbientCount ? &kAmbient[action] : nullptr;
}

// One flag per file, so that each empty node is named once.
std::atomic<bool> sSaid[kAmbientCount + kPlayerCount];

// The action must be inside its table, because the row is used without a null test; both callers
// make sure of that first.
void SayEmpty(bool player, int action) {
    const Row* row = RowOf(player, action);
    char message[160];
    std::snprintf(message, sizeof message, "social: the default file \"%s\" did not load; its override node is empty",
                  row->file);
    // Ambient actions use flags 0 to 24 and player actions follow, so player action 3 has flag 28
    // and cannot silence an ambient file.
    SayOnce(sSaid[player ? kAmbientCount + action : action], message);
}

// Accepts null, and must hold before a node is cast to ActionNodeFileReference.
bool IsFileReference(const ActionNode* node) {
    return node != nullptr && node->IsType(ActionNodeFileReference::GetActionNodeFileReference());
}

}  // namespace

const char* OverridePath(bool player, int action) {
    const Row* row = RowOf(player, action);
    return row != nullptr ? row->path : nullptr;
}

const char* DefaultFile(bool player, int action) {
    const Row* row = RowOf(player, action);
    return row != nullptr ? row->file : nullptr;
}

ActionNodeFileReference* FindOverrideNode(bool player, int action) {
    const Row* row = RowOf(player, action);
    if (row == nullptr) return nullptr;
    // The node takes its name from the tree it holds; an empty one has
    // none, so it is looked for below its parent.
    char parentPath[128];
    // Cuts the last path element: a path ending in /SocialWave/Override is searched for as the one
    // ending in /SocialWave.
    const char* slash = std::strrchr(row->path, '/');
    const size_t length = static_cast<size_t>(slash - row->path);
    // The copy brings no terminator, so one is added after it. A path added to the tables must
    // keep its parent part below 128 characters to fit the buffer with that terminator.
    std::memcpy(parentPath, row->path, length);
    parentPath[length] = '\0';
    ActionNode* parent = ActionNode::Find(parentPath, nullptr);
    if (parent == nullptr) return nullptr;
    const int count = parent->GetChildCount();
    for (int i = 0; i < count; ++i) {
        ActionNode* child = parent->GetChild(i);
        // The first file reference among the children is taken, whatever its name, so no other one
        // may stand before the override node.
        if (IsFileReference(child)) return static_cast<ActionNodeFileReference*>(child);
    }
    return nullptr;
}

bool RestoreDefaultFile(ActionNode* node, bool player, int action) {
    const Row* row = RowOf(player, action);
    if (row == nullptr || !IsFileReference(node)) return false;
    auto* reference = static_cast<ActionNodeFileReference*>(node);
    // The old tree goes first, then the node gets its default name, and m_bReadTried is cleared
    // ahead of ReadFile so that the node enters the read as one not yet tried.
    reference->Delete();
    reference->SetFileName(row->file, true);
    reference->m_bReadTried = false;
    reference->ReadFile();
    // Success is judged by what the node holds after the read: no tree means that the file did not
    // load.
    if (reference->GetActionNode(-1) != nullptr) return true;
    SayEmpty(player, action);
    return false;
}

int ReportEmptyOverrideNodes() {
    int empty = 0;
    // The first pass covers the ambient table, the second the player table.
    for (int p = 0; p < 2; ++p) {
        const bool player = p == 1;
        const int count = player ? kPlayerCount : kAmbientCount;
        for (int action = 0; action < count; ++action) {
            ActionNodeFileReference* node = FindOverrideNode(player, action);
            // A node missing from the tree is skipped and not counted; only one that is present
            // but holds nothing counts as empty.
            if (node == nullptr || node->GetActionNode(-1) != nullptr) continue;
            SayEmpty(player, action);
            ++empty;
        }
    }
    // Counts nodes, not messages: a second call returns the same number for nodes still empty,
    // though their files are not named again.
    return empty;
}

}  // namespace socialoverride
