#pragma once
// The 62 script command tables in the order they are registered into the
// script state, and the rows that still stand in for their bodies.
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandStub.h"

struct ScriptCommandTable {
    const char* m_pName;
    const SCRIPT_COMMAND* m_pRows;
};

inline constexpr int kNumScriptCommandTables = 62;
extern const ScriptCommandTable gScriptCommandTables[kNumScriptCommandTables];

// A row without its body yet and the results it gives.
struct ScriptCommandStubRow {
    const char* m_pName;
    CommandPart m_Part;
    const StubResult* m_pResults;  // ends with StubResult::End
};
extern const ScriptCommandStubRow gScriptCommandStubRows[];
extern const int gNumScriptCommandStubRows;

// Registers every table, in order, with the script manager.
void RegisterScriptCommandTables();
