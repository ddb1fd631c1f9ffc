#pragma once
// Back-links from an entity to the list nodes that name it, so that it can
// leave its sectors without searching them.
#include <cstddef>

class CPtrList;
class CPtrNode;
class CSector;
class CEntryInfoList;

class CEntryInfoNode {
public:
    CPtrList* m_pList = nullptr;
    CPtrNode* m_pListNode = nullptr;
    CSector* m_pSector = nullptr;
    CEntryInfoNode* m_pPrev = nullptr;
    CEntryInfoNode* m_pNext = nullptr;

    // From the entry-info pool, zero-filled; null when it is full.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    void Add(CEntryInfoList& list);
    void Remove(CEntryInfoList& list);
};

class CEntryInfoList {
public:
    CEntryInfoNode* m_pFirst = nullptr;

    CEntryInfoList() = default;
    CEntryInfoList(const CEntryInfoList&) = delete;
    CEntryInfoList& operator=(const CEntryInfoList&) = delete;
    ~CEntryInfoList() { Flush(); }
    // Removes and frees every node; the list nodes they name are untouched.
    void Flush();
};
