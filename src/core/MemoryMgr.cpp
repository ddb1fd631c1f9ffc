/*
 * Pushing saves the current memory id on a small stack, and popping brings it back.
 */
#include "core/MemoryMgr.h"

CMemoryHeap gMainHeap;

void CMemoryHeap::PushMemId(int id) {
    if (m_nIdDepth < 16) m_aIdStack[m_nIdDepth++] = m_nMemId;
    m_nMemId = id;
}

int CMemoryHeap::PopMemId() {
    int current = m_nMemId;
    if (m_nIdDepth > 0) m_nMemId = m_aIdStack[--m_nIdDepth];
    return current;
}

void InitMemoryMgr() {}
