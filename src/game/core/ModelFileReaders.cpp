/*
 * Directs model file reads to the installed readers, falling back to a static object that refuses
 * each file.
 */
#include "game/core/ModelFileReaders.h"

namespace {

IModelFileReaders sNoModelFileReaders;
IModelFileReaders* sModelFileReaders = &sNoModelFileReaders;

}  // namespace

void SetModelFileReaders(IModelFileReaders* readers) {
    sModelFileReaders = readers != nullptr ? readers : &sNoModelFileReaders;
}
IModelFileReaders& ModelFileReaders() { return *sModelFileReaders; }
