#pragma once
// interim(game/world): the object data table is not read yet.

class CObjectData {
public:
    static void Initialise(const char* file);
};
