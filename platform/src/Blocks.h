// Memory blocks handed to the product (MAPI buffers, heap blocks), each behind a small header.
// While recording every block is also known by its address, so that a free of something unknown
// or freed before is reported instead of crashing; a freed block is then kept, poisoned, until
// Reset(), so that its address cannot come back for another block and a late use of it shows.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "Internal.h"

namespace standin::detail {

struct alignas(alignof(std::max_align_t)) BlockHeader {
    size_t cb;
    BlockHeader* more;  // of a root block: the blocks allocated onto it, freed with it; of those: the next one
    BlockHeader* root;  // of a block allocated onto another: the root it goes with
    bool tracked;       // known by address (allocated while recording)
};

class BlockTable {
public:
    enum Kind { Root, Child, Freed };
    struct Entry {
        Kind kind;
        bool counted;  // allocated since the last Reset()
    };

    void* New(size_t cb, bool zero, Kind kind);
    // The entry of a tracked block, or null (only meaningful while recording).
    const Entry* Find(const void* pv) const;
    // Gives back one block (not the blocks allocated onto it).
    void Delete(void* pv);
    void Reset();
    size_t CountLive() const;

    static BlockHeader* Header(void* pv) { return static_cast<BlockHeader*>(pv) - 1; }

private:
    std::unordered_map<const void*, Entry> entries;
};

}  // namespace standin::detail
