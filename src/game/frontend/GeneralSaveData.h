#pragma once
// The saved game's general block (364 bytes): the player's health, money,
// meters, place and camera, the clocks, the chapter and the player
// record's fields, written and read field by field. The place is the save
// point's when the player saves at a registered one.
#include <cstdint>

namespace NSaveDataStructures {

void SaveGeneralInfoToMemoryCard(uint8_t* block);
// Every value in range (finite floats, a clock, a chapter, a state); the
// header and reserved words are the record check's.
bool CheckGeneralInfo(const uint8_t* block);
// Restores from a checked block and asks for the player to be put at the
// saved place.
void LoadGeneralInfoFromMemoryCard(const uint8_t* block);

}  // namespace NSaveDataStructures
