/*
 * Gives access to one prank object, falling back to a default that refuses every start.
 */
#include "game/core/PrankService.h"

namespace {

IPrankService sNoPrankService;
IPrankService* sPrankService = &sNoPrankService;

}  // namespace

void SetPrankService(IPrankService* pranks) { sPrankService = pranks != nullptr ? pranks : &sNoPrankService; }
IPrankService& PrankService() { return *sPrankService; }
