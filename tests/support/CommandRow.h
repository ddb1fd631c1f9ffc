#pragma once
// A script command row by its name, looked up in the registered tables as a
// script would reach it.
#include <cstring>

#include "game/script/commands/CommandTables.h"

using CommandRowFunction = int (*)(lua_State*);

// The row's function; null for a name no table has.
inline CommandRowFunction CommandRow(const char* name) {
    for (const ScriptCommandTable& table : gScriptCommandTables)
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            if (std::strcmp(row->m_pName, name) == 0) return row->m_pFunction;
    return nullptr;
}
