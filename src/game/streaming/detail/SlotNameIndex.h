#pragma once
// A balanced search tree (AVL) over a store's own slot numbers, used while
// the level loads and thousands of names are added and looked up. It
// allocates nothing per node: one block holds two 16-bit words per slot and
// the root, and keys are read from the store's slot records through KeyOf.
//
// Node word 0: (greater link << 1) | g, g set when the balance is -1.
// Node word 1: (less link << 1) | l, l set when the balance is not 0.
// The balance is the height of the greater side minus that of the less side.
#include <cstdint>
#include <memory>

class SlotNameIndex {
public:
    // Search types, combinable: equal 1, less 2, greater 4.
    enum SearchType : int { kEqual = 1, kLess = 2, kGreater = 4, kLessOrEqual = 3, kGreaterOrEqual = 5 };
    // Keys compare as unsigned numbers.
    using KeyOf = uint64_t (*)(int16_t slot);

    // A tree over slots 0..numSlots-1 (at most 16,383), empty.
    SlotNameIndex(int numSlots, KeyOf keyOf);

    // Inserts slot by its key: the slot itself, or the slot already indexed
    // under an equal key (the tree is then unchanged); -1 for a slot outside
    // the tree.
    int16_t insert(int16_t slot);
    // Removes the node with this key: its slot, or -1 when none.
    int16_t removeKey(uint64_t key);
    int16_t search(uint64_t key, int type) const;

    int16_t root() const { return m_words[2 * m_numSlots]; }
    int numSlots() const { return m_numSlots; }
    size_t blockBytes() const { return (2 * static_cast<size_t>(m_numSlots) + 1) * sizeof(int16_t); }

    // For tests: the height of the tree, and whether every node's balance
    // and order hold (-1 when not); the walk stops at 64 levels.
    int checkedHeight() const;

    int16_t less(int16_t n) const { return static_cast<int16_t>(m_words[2 * n + 1] >> 1); }
    int16_t greater(int16_t n) const { return static_cast<int16_t>(m_words[2 * n] >> 1); }
    int balance(int16_t n) const;

protected:
    KeyOf m_keyOf;

private:
    void setLess(int16_t n, int16_t link);
    void setGreater(int16_t n, int16_t link);
    void setChild(int16_t n, int dir, int16_t link) { dir != 0 ? setGreater(n, link) : setLess(n, link); }
    int16_t child(int16_t n, int dir) const { return dir != 0 ? greater(n) : less(n); }
    void setBalance(int16_t n, int b);
    void setRoot(int16_t n) { m_words[2 * m_numSlots] = n; }
    // Rotates the subtree at n, two higher on side heavy (1 greater, 0
    // less); returns the subtree's new root.
    int16_t rotate(int16_t n, int heavy);
    int compareAt(uint64_t key, int16_t n) const;
    int checkedHeightAt(int16_t n, int depth) const;

    int m_numSlots;
    std::unique_ptr<int16_t[]> m_words;
};

// Model descriptions by name hash.
class ModelInfoIndex : public SlotNameIndex {
public:
    static constexpr int kSlots = 12200;
    explicit ModelInfoIndex(KeyOf keyOf) : SlotNameIndex(kSlots, keyOf) {}
    int16_t remove(int16_t slot) { return removeKey(m_keyOf(slot)); }
};

// Texture-dictionary slots by (name hash, season byte).
class TxdDefIndex : public SlotNameIndex {
public:
    static constexpr int kSlots = 4260;
    static uint64_t MakeKey(uint32_t hash, uint8_t season) { return (static_cast<uint64_t>(hash) << 8) | season; }
    explicit TxdDefIndex(KeyOf keyOf) : SlotNameIndex(kSlots, keyOf) {}
    int16_t remove(int16_t slot) { return removeKey(m_keyOf(slot)); }
    // The slot with this hash and the lowest season byte, or -1.
    int16_t searchAnySeason(uint32_t hash) const;
};
