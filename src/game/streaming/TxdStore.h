#pragma once
// interim(game/streaming): the texture-dictionary store; slots are counted,
// nothing is loaded.

class CTxdStore {
public:
    static void Initialise();
    static int AddTxdSlot(const char* name);
    static int FindTxdSlot(const char* name, bool unused);
    static bool LoadTxd(int slot, const char* path);
    static void Create(int slot);
    static void AddRef(int slot);
    static void RemoveRef(int slot);
    static void SetCurrentTxd(int slot);
    static void DropIndex();
    static inline int ms_nInterimSlots = 0;
};
