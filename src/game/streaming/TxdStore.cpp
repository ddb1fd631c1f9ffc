#include "game/streaming/TxdStore.h"

#include "base/Trace.h"

// Trace points mark the calls whose order tests check; real code keeps them.

void CTxdStore::Initialise() {
    MARROWFEN_TRACE("CTxdStore::Initialise");
}

int CTxdStore::AddTxdSlot(const char* name) {
    MARROWFEN_TRACE("CTxdStore::AddTxdSlot", name);
    return ms_nInterimSlots++;
}

int CTxdStore::FindTxdSlot(const char* name, bool unused) {
    return -1;
}

bool CTxdStore::LoadTxd(int slot, const char* path) {
    MARROWFEN_TRACE("CTxdStore::LoadTxd", slot, path);
    return true;
}

void CTxdStore::Create(int slot) {}

void CTxdStore::AddRef(int slot) {}

void CTxdStore::RemoveRef(int slot) {}

void CTxdStore::SetCurrentTxd(int slot) {}

void CTxdStore::DropIndex() {
    MARROWFEN_TRACE("CTxdStore::DropIndex");
}
