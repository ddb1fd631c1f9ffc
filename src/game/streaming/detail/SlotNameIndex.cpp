/*
 * Keeps slots in a height-balanced tree of packed 16-bit links, where a node is just its slot
 * number and its key is fetched through m_keyOf at each comparison. insert and removeKey record
 * the path down from the root, change the links, then walk back up adjusting balances and calling
 * rotate where one side is two higher. A slot's key must not change while it is indexed, because
 * the order rests on the live records.
 */
#include "game/streaming/detail/SlotNameIndex.h"

#include <algorithm>

namespace {
// Deep enough for any tree of 16,383 nodes (an AVL tree of that size is at
// most 20 levels high).
constexpr int kMaxDepth = 48;
}  // namespace

// The cap lets a link share a signed word with its flag bit: the highest slot, 16382, is stored as
// 32764, or 32765 with the flag set.
SlotNameIndex::SlotNameIndex(int numSlots, KeyOf keyOf)
    : m_keyOf(keyOf), m_numSlots(std::clamp(numSlots, 0, 16383)) {
    m_words = std::make_unique<int16_t[]>(2 * static_cast<size_t>(m_numSlots) + 1);
    setRoot(-1);
}

int SlotNameIndex::balance(int16_t n) const {
    if ((m_words[2 * n] & 1) != 0) return -1;
    return m_words[2 * n + 1] & 1;
}

void SlotNameIndex::setLess(int16_t n, int16_t link) {
    m_words[2 * n + 1] = static_cast<int16_t>(link * 2 | (m_words[2 * n + 1] & 1));
}

void SlotNameIndex::setGreater(int16_t n, int16_t link) {
    m_words[2 * n] = static_cast<int16_t>(link * 2 | (m_words[2 * n] & 1));
}

// A lean to the less side sets both bits and a lean to the greater side sets only l, which is why
// balance() tests g first.
void SlotNameIndex::setBalance(int16_t n, int b) {
    const int16_t g = b < 0 ? 1 : 0;
    const int16_t l = b != 0 ? 1 : 0;
    m_words[2 * n] = static_cast<int16_t>((m_words[2 * n] & ~1) | g);
    m_words[2 * n + 1] = static_cast<int16_t>((m_words[2 * n + 1] & ~1) | l);
}

int SlotNameIndex::compareAt(uint64_t key, int16_t n) const {
    const uint64_t other = m_keyOf(n);
    return key < other ? -1 : (key > other ? 1 : 0);
}

int16_t SlotNameIndex::rotate(int16_t n, int heavy) {
    const int light = 1 - heavy;
    const int sign = heavy != 0 ? 1 : -1;  // the balance that leans to heavy
    const int16_t c = child(n, heavy);
    const int cb = balance(c);
    if (cb == -sign) {
        // The heavy child leans the other way: double rotation.
        const int16_t g = child(c, light);
        const int gb = balance(g);
        setChild(c, light, child(g, heavy));
        setChild(n, heavy, child(g, light));
        setChild(g, light, n);
        setChild(g, heavy, c);
        // g's two children were split between n and c. If g leaned to the heavy side, n received
        // the lower one and now leans to light; if it leaned the other way, c leans to heavy
        // instead.
        setBalance(n, gb == sign ? -sign : 0);
        setBalance(c, gb == -sign ? sign : 0);
        setBalance(g, 0);
        return g;
    }
    setChild(n, heavy, child(c, light));
    setChild(c, light, n);
    if (cb == 0) {  // only after a removal: the height stays
        setBalance(n, sign);
        setBalance(c, -sign);
    } else {
        setBalance(n, 0);
        setBalance(c, 0);
    }
    return c;
}

int16_t SlotNameIndex::insert(int16_t slot) {
    if (slot < 0 || slot >= m_numSlots) return -1;
    m_words[2 * slot] = -2;  // links -1, balance 0
    m_words[2 * slot + 1] = -2;
    if (root() < 0) {
        setRoot(slot);
        return slot;
    }
    const uint64_t key = m_keyOf(slot);
    int16_t nodes[kMaxDepth];
    int dirs[kMaxDepth];
    int depth = 0;
    int16_t n = root();
    for (;;) {
        const int cmp = compareAt(key, n);
        if (cmp == 0) return n;
        if (depth == kMaxDepth) return -1;  // cannot happen in a balanced tree
        const int dir = cmp > 0 ? 1 : 0;
        nodes[depth] = n;
        dirs[depth] = dir;
        ++depth;
        const int16_t next = child(n, dir);
        if (next < 0) {
            setChild(n, dir, slot);
            break;
        }
        n = next;
    }
    // Back up the path while the grown side makes the subtree taller.
    for (int i = depth - 1; i >= 0; --i) {
        const int16_t p = nodes[i];
        const int b = balance(p) + (dirs[i] != 0 ? 1 : -1);
        // The lower side caught up, so this subtree is as high as before and nothing above
        // changes.
        if (b == 0) {
            setBalance(p, 0);
            break;
        }
        if (b == 1 || b == -1) {
            setBalance(p, b);
            continue;
        }
        // Rotating gives the subtree back the height it had before the insertion, so one rotation
        // is enough.
        const int16_t top = rotate(p, dirs[i]);
        if (i == 0)
            setRoot(top);
        else
            setChild(nodes[i - 1], dirs[i - 1], top);
        break;
    }
    return slot;
}

int16_t SlotNameIndex::removeKey(uint64_t key) {
    int16_t nodes[kMaxDepth];
    int dirs[kMaxDepth];
    int depth = 0;
    int16_t t = root();
    while (t >= 0) {
        const int cmp = compareAt(key, t);
        if (cmp == 0) break;
        if (depth == kMaxDepth) return -1;
        const int dir = cmp > 0 ? 1 : 0;
        nodes[depth] = t;
        dirs[depth] = dir;
        ++depth;
        t = child(t, dir);
    }
    if (t < 0) return -1;

    auto link = [&](int at, int16_t to) {
        if (at == 0)
            setRoot(to);
        else
            setChild(nodes[at - 1], dirs[at - 1], to);
    };
    if (less(t) < 0 || greater(t) < 0) {
        link(depth, less(t) >= 0 ? less(t) : greater(t));
    } else {
        // Two children: the smallest node of the greater side takes t's place.
        const int at = depth;
        // t's own step joins the path because s comes out of its greater side; s later replaces t
        // in this entry, so the walk back rebalances s.
        nodes[depth] = t;
        dirs[depth] = 1;
        ++depth;
        int16_t s = greater(t);
        while (less(s) >= 0) {
            if (depth == kMaxDepth) return -1;
            nodes[depth] = s;
            dirs[depth] = 0;
            ++depth;
            s = less(s);
        }
        // Must come before s copies t's links: when s is t's direct greater child, this rewrites
        // t's greater link, and s would otherwise end up pointing at itself.
        setChild(nodes[depth - 1], dirs[depth - 1], greater(s));
        setLess(s, less(t));
        setGreater(s, greater(t));
        setBalance(s, balance(t));
        link(at, s);
        nodes[at] = s;
    }
    // Back up the path while the shrunk side makes the subtree lower.
    for (int i = depth - 1; i >= 0; --i) {
        const int16_t p = nodes[i];
        const int b = balance(p) - (dirs[i] != 0 ? 1 : -1);
        if (b == 1 || b == -1) {
            setBalance(p, b);
            break;
        }
        if (b == 0) {
            setBalance(p, 0);
            continue;
        }
        const int16_t top = rotate(p, b > 0 ? 1 : 0);
        link(i, top);
        // A level top means the subtree ended up one lower, so the nodes above still need
        // adjusting.
        if (balance(top) != 0) break;
    }
    return t;
}

int16_t SlotNameIndex::search(uint64_t key, int type) const {
    // The comparison result that marks a qualifying node: 1 when the node is smaller than the key,
    // -1 when it is greater. With keys 10, 20 and 30 under root 20, a kLess search for 25 keeps
    // 20, moves on to 30, finds nothing below it and returns 20.
    const int target = (type & kLess) != 0 ? 1 : ((type & kGreater) != 0 ? -1 : 0);
    int16_t best = -1;
    int16_t n = root();
    int steps = 0;
    while (n >= 0 && steps++ < kMaxDepth) {
        int cmp = compareAt(key, n);
        if (cmp == 0) {
            if ((type & kEqual) != 0) return n;
            cmp = -target;
        } else if (target != 0 && cmp == target) {
            best = n;
        }
        n = cmp < 0 ? less(n) : greater(n);
    }
    return best;
}

int SlotNameIndex::checkedHeightAt(int16_t n, int depth) const {
    if (n < 0) return 0;
    if (n >= m_numSlots || depth > 64) return -1;
    const int hl = checkedHeightAt(less(n), depth + 1);
    const int hg = checkedHeightAt(greater(n), depth + 1);
    if (hl < 0 || hg < 0 || hg - hl != balance(n)) return -1;
    const uint64_t key = m_keyOf(n);
    if (less(n) >= 0 && !(m_keyOf(less(n)) < key)) return -1;
    if (greater(n) >= 0 && !(m_keyOf(greater(n)) > key)) return -1;
    return 1 + std::max(hl, hg);
}

int SlotNameIndex::checkedHeight() const {
    return checkedHeightAt(root(), 0);
}

int16_t TxdDefIndex::searchAnySeason(uint32_t hash) const {
    // The season is the low byte, so season 0 gives the lowest key a hash can have. The slot found
    // may belong to a later hash, as when 5 is absent and 6 present, hence the comparison.
    const int16_t slot = search(MakeKey(hash, 0), kGreaterOrEqual);
    if (slot < 0 || static_cast<uint32_t>(m_keyOf(slot) >> 8) != hash) return -1;
    return slot;
}
