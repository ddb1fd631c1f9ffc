#include "game/ai/POIManager.h"

#include "base/Archive.h"

#include "base/Trace.h"

void POIManager::Initialise() {
    MARROWFEN_TRACE("POIManager::Initialise");
}

void POIManager::ReInitialise() {}

void POIManager::Update() {
    MARROWFEN_TRACE("POIManager::Update");
}

void POIManager::LoadDAT(Archive& archive, int count, const char*) {
    for (int i = 0; i < count; ++i) {
        if (!archive.Read(static_cast<IArchivable*>(nullptr), "POI")) break;
    }
}

bool POIManager::InitAmbientScenario(CStaticPOI* poi) {
    MARROWFEN_TRACE("POIManager::InitAmbientScenario", poi != nullptr);
    return false;
}
