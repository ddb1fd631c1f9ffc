/*
 * Builds the script command tables from one row file, CommandRows.inc, by including it three times
 * under different macro definitions. The first pass makes the row arrays, the second lists those
 * arrays by name, and the third collects the rows that are still stubs.
 * RegisterScriptCommandTables then hands the listed arrays to ScriptManager. When a script calls a
 * stub row, its Call comes back here through ReportCommandStub, which prints one notice per group
 * before the fallbacks are pushed.
 */
#include "game/script/commands/CommandTables.h"

#include <cstdio>

#include "game/script/commands/ArcadeCommands.h"
#include "game/script/commands/AreaCommands.h"
#include "game/script/commands/AreaPopulationCommands.h"
#include "game/script/commands/ArtClassCommands.h"
#include "game/script/commands/BlipCommands.h"
#include "game/script/commands/ButtonHistoryCommands.h"
#include "game/script/commands/CameraCommands.h"
#include "game/script/commands/CarnivalGameCommands.h"
#include "game/script/commands/CarnivalStrikerCommands.h"
#include "game/script/commands/BiologyClassCommands.h"
#include "game/script/commands/ChemistryClassCommands.h"
#include "game/script/commands/ClassMusicCommands.h"
#include "game/script/commands/PhotographyClassCommands.h"
#include "game/script/commands/ClothingCommands.h"
#include "game/script/commands/CollectibleCommands.h"
#include "game/script/commands/CutsceneCommands.h"
#include "game/script/commands/DebugCommands.h"
#include "game/script/commands/DodgeballCommands.h"
#include "game/script/commands/EffectCommands.h"
#include "game/script/commands/EnglishClassCommands.h"
#include "game/script/commands/EventHandlingCommands.h"
#include "game/script/commands/GeneralCommands.h"
#include "game/script/commands/GeographyClassCommands.h"
#include "game/script/commands/GeometryCommands.h"
#include "game/script/commands/GiftRequirementCommands.h"
#include "game/script/commands/HUDCommands.h"
#include "game/script/commands/InventoryCommands.h"
#include "game/script/commands/LawnMowingCommands.h"
#include "game/script/commands/MathClassCommands.h"
#include "game/script/commands/MinigameCommands.h"
#include "game/script/commands/MissionCommands.h"
#include "game/script/commands/MissionSupportCommands.h"
#include "game/script/commands/MusicCommands.h"
#include "game/script/commands/POICommands.h"
#include "game/script/commands/PathCommands.h"
#include "game/script/commands/PlayerCommands.h"
#include "game/script/commands/PlayerStateCommands.h"
#include "game/script/commands/PedCombatCommands.h"
#include "game/script/commands/PedCreationCommands.h"
#include "game/script/commands/PedObjectiveCommands.h"
#include "game/script/commands/PedTetherCommands.h"
#include "game/script/commands/PedHealthCommands.h"
#include "game/script/commands/PedSocialCommands.h"
#include "game/script/commands/PedStateCommands.h"
#include "game/script/commands/PedTreeCommands.h"
#include "game/script/commands/PedWeaponCommands.h"
#include "game/script/commands/PhotoCommands.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/script/commands/PickupCommands.h"
#include "game/script/commands/PropAnimCommands.h"
#include "game/script/commands/PropAnimDoorCommands.h"
#include "game/script/commands/PunishCommands.h"
#include "game/script/commands/RaceCommands.h"
#include "game/script/commands/RestartPointCommands.h"
#include "game/script/commands/ScriptCameraCommands.h"
#include "game/script/commands/ShopCommands.h"
#include "game/script/commands/SkillGameCommands.h"
#include "game/script/commands/SpawnerCommands.h"
#include "game/script/commands/SoundCommands.h"
#include "game/script/commands/SystemCommands.h"
#include "game/script/commands/TextCommands.h"
#include "game/script/commands/TimerCommands.h"
#include "game/script/commands/GarageCommands.h"
#include "game/script/commands/TaggingCommands.h"
#include "game/script/commands/VehicleCommands.h"
#include "game/script/commands/VehicleDrivingCommands.h"
#include "game/script/commands/WeatherCommands.h"

namespace {

// One name per CommandPart value, in the enum's order.
const char* const kCommandPartNames[] = {
    "mission support commands",
    "mission timer, objective, counter and statistics commands",
    "system, event-handler, debug and build-system commands",
    "text commands",
    "HUD element commands",
    "button-history commands",
    "ped creation, deletion and lookup",
    "ped objectives: movement, facing and paths",
    "ped combat, targeting, cover and perception",
    "ped tethers, allies and points of interest",
    "ped social behaviour, attitudes and stimuli",
    "ped action trees, conversations, health bars and character triggers",
    "ped health, damage and hit records",
    "ped weapons, money and stats",
    "ped state flags, position and queries",
    "player placement, movement and vehicle commands",
    "cutscene and scripted-cut commands",
    "clock, weather and simulation-pause commands",
    "vehicle creation, placement and query commands",
    "vehicle driving, traffic and attribute commands",
    "sound effect, loop, emitter and bank commands",
    "music, stream and speech commands",
    "effect commands",
    "pickup commands",
    "garage and tagging commands",
    "art script commands",
    "photography class",
    "music class",
};
// Only the number of names is checked, 28 against CommandPart::Count. Two swapped names would
// still compile, so a new group must go to the same place in both lists.
static_assert(sizeof(kCommandPartNames) / sizeof(kCommandPartNames[0]) == static_cast<size_t>(CommandPart::Count),
              "a name for each stub group, in the groups' order");

// One flag per group, indexed like the names. Nothing here clears a flag, so a group is reported
// at most once in a run of the program.
bool s_bCommandPartReported[sizeof(kCommandPartNames) / sizeof(kCommandPartNames[0])] = {};

}  // namespace

// Runs on every stub call, so the usual path is the early return on a flag already set. The first
// Text stub called has index 3, finds its flag clear, sets it and prints the line with "text
// commands"; later Text stubs stay quiet.
void ReportCommandStub(CommandPart part) {
    const auto index = static_cast<unsigned>(part);
    // The range test comes first because the flag is read with the same index; CommandPart::Count
    // itself, 28, is turned away here.
    if (index >= sizeof(kCommandPartNames) / sizeof(kCommandPartNames[0]) || s_bCommandPartReported[index]) return;
    s_bCommandPartReported[index] = true;
    std::printf("Scripts: %s are not built yet; they give their fallbacks\n", kCommandPartNames[index]);
}

// First pass: each table becomes an array of name and function pairs. The macros open and close
// the braces between them, so a table in the row file needs both its start and its end line.
#define COMMAND_TABLE(table) const SCRIPT_COMMAND table[] = {
#define COMMAND(name, function) {#name, function},
// __VA_OPT__ adds the comma only when results follow. A row (Text, Foo, Zero) becomes {"Foo",
// &CommandStub<CommandPart::Text, StubResult::Zero>::Call}, while (Text, Foo) gives a stub that
// pushes nothing and returns 0. Rows with the same group and results share one function.
#define COMMAND_STUB(part, name, ...) {#name, &CommandStub<CommandPart::part __VA_OPT__(, ) __VA_ARGS__>::Call},
// RegisterFunctionList is given no row count, so this null pair marks where a table ends.
#define END_COMMAND_TABLE(table) {nullptr, nullptr}};
// Such a table has its rows defined elsewhere; this pass makes no array for it, and the next one
// lists it by name.
#define OWN_COMMAND_TABLE(table)
// Short result names for the row file. They are defined after the headers, since a macro called
// False or True would otherwise rewrite the StubResult enumerators and their uses in
// CommandStub.h. They stay in force until the third pass is done.
#define False StubResult::False
#define True StubResult::True
#define Two StubResult::Two
#define MinusHundred StubResult::MinusHundred
#define Zero StubResult::Zero
#define MinusOne StubResult::MinusOne
#define Nil StubResult::Nil
#include "game/script/commands/CommandRows.inc"
#undef COMMAND_TABLE
#undef COMMAND
#undef COMMAND_STUB
#undef END_COMMAND_TABLE
#undef OWN_COMMAND_TABLE

// Second pass: only the table names matter, so rows and end lines expand to nothing. Both kinds of
// table give an entry, which keeps the row file's order as the registration order.
#define COMMAND_TABLE(table) {#table, table},
#define COMMAND(name, function)
#define COMMAND_STUB(part, name, ...)
#define END_COMMAND_TABLE(table)
#define OWN_COMMAND_TABLE(table) {#table, table},
// The size is fixed by the header. One table too many fails to compile, but one too few leaves a
// last entry with null pointers, so kNumScriptCommandTables must change along with the row file.
const ScriptCommandTable gScriptCommandTables[kNumScriptCommandTables] = {
#include "game/script/commands/CommandRows.inc"
};
#undef COMMAND_TABLE
#undef COMMAND_STUB
#undef OWN_COMMAND_TABLE

// Third pass: COMMAND and END_COMMAND_TABLE are still empty from the second pass, which is why
// they were not undefined there.
#define COMMAND_TABLE(table)
#define OWN_COMMAND_TABLE(table)
// Points at the stub's own static result list, the same template arguments as in the first pass,
// so what is listed here cannot differ from what the stub pushes.
#define COMMAND_STUB(part, name, ...) \
    {#name, CommandPart::part, CommandStub<CommandPart::part __VA_OPT__(, ) __VA_ARGS__>::kResults},
const ScriptCommandStubRow gScriptCommandStubRows[] = {
#include "game/script/commands/CommandRows.inc"
};
// The header declares the array without a size, so other files cannot take its sizeof and need
// this count.
const int gNumScriptCommandStubRows = static_cast<int>(sizeof(gScriptCommandStubRows) / sizeof(gScriptCommandStubRows[0]));
#undef COMMAND_TABLE
#undef COMMAND
#undef COMMAND_STUB
#undef END_COMMAND_TABLE
#undef OWN_COMMAND_TABLE
#undef False
#undef True
#undef Two
#undef MinusHundred
#undef Zero
#undef MinusOne
#undef Nil

void RegisterScriptCommandTables() {
    for (const ScriptCommandTable& table : gScriptCommandTables) ScriptManager::RegisterFunctionList(table.m_pRows);
}
