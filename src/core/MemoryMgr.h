#pragma once
// The memory manager: heaps chosen by the current memory id.
// interim: only the memory-id stack exists yet; the heaps, routing and the
// per-id counts come with the memory manager itself.

class CMemoryHeap {
public:
    // Makes id current, saving the previous one on a 16-deep stack.
    void PushMemId(int id);
    // Restores the saved id and returns the one that was current.
    int PopMemId();
    int GetMemId() const { return m_nMemId; }

private:
    int m_aIdStack[16] = {};
    int m_nIdDepth = 0;
    int m_nMemId = 1;
};

// Sets up the heaps; called first of all at start-up.
void InitMemoryMgr();

// The main heap's id stack is the program's current memory id.
extern CMemoryHeap gMainHeap;

// Pushes an id on the main heap for the lifetime of the object.
class CMemIdScope {
public:
    explicit CMemIdScope(int id) { gMainHeap.PushMemId(id); }
    ~CMemIdScope() { gMainHeap.PopMemId(); }
    CMemIdScope(const CMemIdScope&) = delete;
    CMemIdScope& operator=(const CMemIdScope&) = delete;
};
