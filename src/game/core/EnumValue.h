#pragma once
// The shared lookup of a name in an enumeration's name table.

// The index of the first of count names equal to name: letter case ignored
// when caseFlag is 1, counted otherwise. dflt when name is null or none
// matches; null table entries match nothing.
int GetEnumValue(const char* const* names, int count, const char* name, int dflt, int caseFlag);
