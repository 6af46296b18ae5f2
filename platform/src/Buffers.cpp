// MAPI buffers: MAPIAllocateBuffer, MAPIAllocateMore and MAPIFreeBuffer, the block table behind
// them and the heap, and the byte counters.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Blocks.h"
#include "standin/audit.h"

#if defined(__SANITIZE_ADDRESS__)
#define STANDIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse its use within the
// same condition.
#define STANDIN_ASAN 1
#endif
#endif
#ifdef STANDIN_ASAN
#include <sanitizer/asan_interface.h>
#define STANDIN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define STANDIN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define STANDIN_POISON(p, n) std::memset(p, 0xDD, n)  // a late read sees rubbish, not the old value
#define STANDIN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace standin::detail {
namespace {

// Requested payload bytes, without headers. Allocating 100 and 50, freeing the 100 and allocating
// 20 leaves allocated at 170, held at 70 and peak at 150.
struct Bytes {
    size_t allocated = 0;
    size_t held = 0;
    size_t peak = 0;
};

Bytes& B()
{
    // Deliberately never destroyed, so that a block given back during static destruction still
    // finds its counters.
    static Bytes* bytes = new Bytes;
    return *bytes;
}

BlockTable& Buffers()
{
    static BlockTable* table = new BlockTable;
    return *table;
}

}  // namespace

void NoteAllocated(size_t cb)
{
    Bytes& b = B();
    b.allocated += cb;
    b.held += cb;
    if (b.held > b.peak) b.peak = b.held;
}

void NoteFreed(size_t cb)
{
    Bytes& b = B();
    // ResetBuffers() zeroes the counters while older blocks may still be live. Freeing one of
    // those later would wrap the unsigned count, hence the floor at zero.
    b.held = b.held >= cb ? b.held - cb : 0;
}

// Header and payload are one malloc block, and callers get the address just behind the header.
// Returns null, with nothing counted or entered, when memory runs out.
void* BlockTable::New(size_t cb, bool zero, Kind kind)
{
    // An empty request still gets one payload byte, so the returned address lies inside the block
    // and Delete() has something to poison. The recorded size stays 0.
    auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + (cb ? cb : 1)));
    if (!h) return nullptr;
    h->cb = cb;
    h->more = nullptr;
    h->root = nullptr;
    // Fixed at allocation, because recording may be switched before the block is freed and
    // Delete() must know whether an entry exists.
    h->tracked = Recording();
    void* pv = h + 1;
    if (zero) std::memset(pv, 0, cb);
    if (h->tracked) entries[pv] = Entry{kind, true};
    NoteAllocated(cb);
    return pv;
}

const BlockTable::Entry* BlockTable::Find(const void* pv) const
{
    const auto it = entries.find(pv);
    return it == entries.end() ? nullptr : &it->second;
}

// Reads the header in front of pv, so pv must come from New() and must not have been deleted
// before; FreeBuffer() checks that while recording.
void BlockTable::Delete(void* pv)
{
    BlockHeader* h = Header(pv);
    NoteFreed(h->cb);
    if (h->tracked) {
        if (Recording()) {
            entries[pv].kind = Freed;
            // Only the payload is poisoned. The header stays readable, since Reset() needs its
            // size to lift the poison.
            STANDIN_POISON(pv, h->cb ? h->cb : 1);
            return;
        }
        // The entry must go along with the memory: malloc may hand out the address again, and a
        // stale entry would then describe the wrong block.
        entries.erase(pv);
    }
    std::free(h);
}

void BlockTable::Reset()
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.kind == Freed) {
            void* pv = const_cast<void*>(it->first);
            BlockHeader* h = Header(pv);
            STANDIN_UNPOISON(pv, h->cb ? h->cb : 1);
            std::free(h);
            it = entries.erase(it);
        } else {
            it->second.counted = false;  // still the product's, but no longer this test's
            ++it;
        }
    }
}

size_t BlockTable::CountLive() const
{
    size_t n = 0;
    for (const auto& e : entries)
        if (e.second.kind == Root && e.second.counted) ++n;
    return n;
}

// ppv must not be null. The payload is left uninitialised.
SCODE AllocBuffer(ULONG cb, void** ppv)
{
    *ppv = Buffers().New(cb, false, BlockTable::Root);
    return *ppv ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

SCODE AllocMore(ULONG cb, void* pvParent, void** ppv)
{
    *ppv = nullptr;
    if (!pvParent) return MAPI_E_INVALID_PARAMETER;
    void* pv = Buffers().New(cb, false, BlockTable::Child);
    if (!pv) return MAPI_E_NOT_ENOUGH_MEMORY;
    BlockHeader* parent = BlockTable::Header(pvParent);
    // Keeps the list one level deep. With B allocated onto A and then C onto B, C is hung on A,
    // whose list becomes C, B, so freeing A releases both.
    if (parent->root) parent = parent->root;
    BlockHeader* h = BlockTable::Header(pv);
    h->root = parent;
    h->more = parent->more;
    parent->more = h;
    *ppv = pv;
    return S_OK;
}

// Without recording there are no entries to consult, so any non-null pointer passes. While
// recording, a block made by AllocMore() does not, nor does a buffer that was allocated with
// recording off.
bool IsLiveBuffer(const void* pv)
{
    if (!Recording()) return pv != nullptr;
    const BlockTable::Entry* e = Buffers().Find(pv);
    return e && e->kind == BlockTable::Root;
}

// Null is ignored. While recording, a bad pointer is reported under the name in op and left
// untouched, before its header is read.
void FreeBuffer(void* pv, const char* op)
{
    if (!pv) return;
    if (Recording()) {
        const BlockTable::Entry* e = Buffers().Find(pv);
        if (!e) {
            Problem(std::string(op) + " of a pointer that is no MAPI buffer");
            return;
        }
        if (e->kind == BlockTable::Freed) {
            Problem(std::string(op) + " of a MAPI buffer that was freed before");
            return;
        }
        if (e->kind == BlockTable::Child) {
            Problem(std::string(op) + " of a block from MAPIAllocateMore (it goes with its parent)");
            return;
        }
    }
    BlockHeader* h = BlockTable::Header(pv);
    for (BlockHeader* m = h->more; m;) {
        // Fetched first, since Delete() may release the memory that holds the link.
        BlockHeader* next = m->more;
        Buffers().Delete(m + 1);
        m = next;
    }
    h->more = nullptr;
    Buffers().Delete(pv);
}

void ResetBuffers()
{
    Buffers().Reset();
    B() = Bytes{};
}

size_t CountLiveBuffers()
{
    return Buffers().CountLive();
}

}  // namespace standin::detail

using namespace standin::detail;

extern "C" SCODE STDMETHODCALLTYPE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer)
{
    // Checking here avoids building the strings when nothing is logged; index 0 marks a call
    // without a log entry.
    const CallEntry e =
        Recording() ? BeginCall("MAPIAllocateBuffer", "", 0, 0, std::to_string(cbSize)) : CallEntry{0, S_OK};
    if (!lppBuffer) return Done(e, MAPI_E_INVALID_PARAMETER);
    *lppBuffer = nullptr;
    // The output is already null at this point, so a caller that overlooks the requested failure
    // does not find an old pointer there.
    if (FAILED(e.fault)) return Done(e, e.fault);
    return Done(e, AllocBuffer(cbSize, lppBuffer));
}

extern "C" SCODE STDMETHODCALLTYPE MAPIAllocateMore(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer)
{
    const CallEntry e =
        Recording() ? BeginCall("MAPIAllocateMore", "", 0, 0, std::to_string(cbSize)) : CallEntry{0, S_OK};
    if (!lppBuffer) return Done(e, MAPI_E_INVALID_PARAMETER);
    *lppBuffer = nullptr;
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (!IsLiveBuffer(lpObject)) {
        Problem("MAPIAllocateMore onto a pointer that is no live MAPI buffer");
        return Done(e, MAPI_E_INVALID_PARAMETER);
    }
    return Done(e, AllocMore(cbSize, lpObject, lppBuffer));
}

extern "C" ULONG STDAPICALLTYPE MAPIFreeBuffer(LPVOID lpBuffer)
{
    // The final false means that no requested fault applies to a free, although the call still
    // takes up a number in the log.
    const CallEntry e = Recording() ? BeginCall("MAPIFreeBuffer", "", 0, 0, std::string(), false) : CallEntry{0, S_OK};
    FreeBuffer(lpBuffer, "MAPIFreeBuffer");
    Done(e, S_OK);
    return 0;
}

size_t standin::BytesAllocated()
{
    return B().allocated;
}

// Freed blocks that are kept poisoned no longer count as held, so recording does not inflate the
// peak.
size_t standin::PeakBytesHeld()
{
    return B().peak;
}
