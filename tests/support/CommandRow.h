#pragma once
// A script command row by its name, looked up in the registered tables as a
// script would reach it.
#include <gtest/gtest.h>

#include <cstring>

#include "game/script/commands/CommandTables.h"

using CommandRowFunction = int (*)(lua_State*);

// The row's function, in the named table only when one is given; null for a
// name no table has.
inline CommandRowFunction CommandRow(const char* name, const char* tableName = nullptr) {
    for (const ScriptCommandTable& table : gScriptCommandTables) {
        if (tableName != nullptr && std::strcmp(table.m_pName, tableName) != 0) continue;
        for (const SCRIPT_COMMAND* row = table.m_pRows; row->m_pFunction != nullptr; ++row)
            if (std::strcmp(row->m_pName, name) == 0) return row->m_pFunction;
    }
    return nullptr;
}

// As CommandRow, failing the test for a name not there; that name runs a
// row that does nothing, so the test goes on to its other checks.
inline CommandRowFunction ExpectedCommandRow(const char* name, const char* tableName = nullptr) {
    if (CommandRowFunction row = CommandRow(name, tableName)) return row;
    ADD_FAILURE() << name << " is no row" << (tableName != nullptr ? " of " : "") << (tableName != nullptr ? tableName : "");
    return [](lua_State*) { return 0; };
}
