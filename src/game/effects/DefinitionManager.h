#pragma once
// The definition pools: one fixed array per definition type, sized by the
// count file ("Config/FxDefCnt.ct") before the effects are read.
// Definitions are handed out in order and never given back.
#include <cstdint>

#include "formats/EffectFiles.h"

class DefinitionBase;

class DefinitionManager {
public:
    // Reads the counts (the key-time and value counts go to the value
    // store), adds one to the effect capacity and assigns the pools. A file
    // that is missing or damaged is named; every pool then stays empty.
    static void LoadDefinitionCountFile(const char* path);
    // Uses counts directly (the counts read, or a test's).
    static void SetCounts(const formats::FxCounts& counts);
    static void AssignMemory();
    static void ResetDefinitionDataBuildTotalCounts();

    // The next record of the type's pool with its type set; null when the
    // pool is exhausted or the type has none.
    static DefinitionBase* CreateDefinition(unsigned char type);
    static void RemoveDefinition(DefinitionBase*) {}
    static int GetIndexOfDefinition(const DefinitionBase* definition);
    static DefinitionBase* GetNTHDefinitionDataOfType(int n, const unsigned char& type);
    static int GetCapacity(int type);
    static int GetUsed(int type);
    // Empties every pool (start-up).
    static void Clear();
};
