/*
 * Connects callers to one punishment object that can be swapped at run time.
 */
#include "game/core/PunishmentService.h"

namespace {

IPunishmentService sNoPunishmentService;
IPunishmentService* sPunishmentService = &sNoPunishmentService;

}  // namespace

// The object is borrowed, not owned, and must stay alive while installed.
void SetPunishmentService(IPunishmentService* punishment) {
    sPunishmentService = punishment != nullptr ? punishment : &sNoPunishmentService;
}
IPunishmentService& PunishmentService() { return *sPunishmentService; }
