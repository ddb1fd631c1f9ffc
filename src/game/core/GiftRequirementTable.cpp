/*
 * Keeps one pointer to the current table, never null and not owned, so an installed table must
 * outlive its use.
 */
#include "game/core/GiftRequirementTable.h"

namespace {

IGiftRequirementTable sNoGiftRequirementTable;
IGiftRequirementTable* sGiftRequirementTable = &sNoGiftRequirementTable;

}  // namespace

void SetGiftRequirementTable(IGiftRequirementTable* table) {
    sGiftRequirementTable = table != nullptr ? table : &sNoGiftRequirementTable;
}
IGiftRequirementTable& GiftRequirementTable() { return *sGiftRequirementTable; }
