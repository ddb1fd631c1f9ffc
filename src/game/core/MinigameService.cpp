/*
 * Hands out the current minigame answer by reference; the pointer behind it starts at a built-in
 * default object.
 */
#include "game/core/MinigameService.h"

namespace {

IMinigameService sNoMinigameService;
IMinigameService* sMinigameService = &sNoMinigameService;

}  // namespace

void SetMinigameService(IMinigameService* minigames) {
    sMinigameService = minigames != nullptr ? minigames : &sNoMinigameService;
}
IMinigameService& MinigameService() { return *sMinigameService; }
