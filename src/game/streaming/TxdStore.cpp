#include "game/streaming/TxdStore.h"

#include "base/CallLog.h"

void CTxdStore::Initialise() {
    calllog::Call("CTxdStore::Initialise");
}

int CTxdStore::AddTxdSlot(const char* name) {
    calllog::Call("CTxdStore::AddTxdSlot", name);
    return ms_nInterimSlots++;
}

int CTxdStore::FindTxdSlot(const char* name, bool unused) {
    calllog::Call("CTxdStore::FindTxdSlot", name, unused);
    return -1;
}

bool CTxdStore::LoadTxd(int slot, const char* path) {
    calllog::Call("CTxdStore::LoadTxd", slot, path);
    return true;
}

void CTxdStore::Create(int slot) {
    calllog::Call("CTxdStore::Create", slot);
}

void CTxdStore::AddRef(int slot) {
    calllog::Call("CTxdStore::AddRef", slot);
}

void CTxdStore::RemoveRef(int slot) {
    calllog::Call("CTxdStore::RemoveRef", slot);
}

void CTxdStore::SetCurrentTxd(int slot) {
    calllog::Call("CTxdStore::SetCurrentTxd", slot);
}

void CTxdStore::DropIndex() {
    calllog::Call("CTxdStore::DropIndex");
}
