#pragma once
// interim(game/peds): ped types; nothing to shut down yet.

// The ped type and character size enumerations by name: the value of a
// name, -1 when it is not in the table.
// interim(game/peds): the name tables come with the peds; every name is
// unknown.
class PedTypeEnum {
public:
    static int GetType(const char* name);
};

class CharacterSizeEnum {
public:
    static int GetValue(const char* name);
};

class CPedType {
public:
    static void Shutdown();
};
