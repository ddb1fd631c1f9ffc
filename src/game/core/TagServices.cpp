/*
 * Answers go through one pointer that is never null, so callers need no check.
 */
#include "game/core/TagServices.h"

namespace {

ITagServices sNoTagServices;
ITagServices* sTagServices = &sNoTagServices;

}  // namespace

void SetTagServices(ITagServices* services) { sTagServices = services != nullptr ? services : &sNoTagServices; }
ITagServices& TagServices() { return *sTagServices; }
