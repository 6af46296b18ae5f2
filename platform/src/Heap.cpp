// The process heap for the native build: HeapAlloc (faultable: it then returns null), HeapFree,
// and the audit of live blocks. On Windows the system's own heap serves and nothing here is built.
#ifndef _WIN32

#include "Blocks.h"
#include "standin/audit.h"

namespace standin::detail {
namespace {

// Made on first use and never destroyed, so the table still works when static objects free their
// blocks at exit.
BlockTable& Heap()
{
    static BlockTable* table = new BlockTable;
    return *table;
}

int g_processHeap;  // its address is the heap's handle

}  // namespace

void ResetHeap()
{
    Heap().Reset();
}

size_t CountLiveHeapBlocks()
{
    return Heap().CountLive();
}

}  // namespace standin::detail

using namespace standin::detail;

extern "C" HANDLE WINAPI GetProcessHeap()
{
    return &g_processHeap;
}

extern "C" LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    // Outside recording the entry has index 0 and no fault, so Done logs nothing and the
    // allocation cannot be made to fail.
    const CallEntry e =
        Recording() ? BeginCall("HeapAlloc", "heap", dwFlags, 0, std::to_string(dwBytes)) : CallEntry{0, S_OK};
    if (hHeap != &g_processHeap) {
        Problem("HeapAlloc on a handle that is not the process heap");
        Done(e, E_INVALIDARG);
        return nullptr;
    }
    // Whatever code the fault carries, the caller sees null and the log shows E_OUTOFMEMORY.
    if (FAILED(e.fault)) {
        Done(e, E_OUTOFMEMORY);
        return nullptr;
    }
    void* pv = Heap().New(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0, BlockTable::Root);
    Done(e, pv ? S_OK : E_OUTOFMEMORY);
    return pv;
}

extern "C" BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem)
{
    const CallEntry e =
        Recording() ? BeginCall("HeapFree", "heap", dwFlags, 0, std::string(), false) : CallEntry{0, S_OK};
    if (hHeap != &g_processHeap) {
        Problem("HeapFree on a handle that is not the process heap");
        Done(e, E_INVALIDARG);
        return FALSE;
    }
    // Freeing null succeeds and never reaches the table.
    if (!lpMem) {
        Done(e, S_OK);
        return TRUE;
    }
    // An entry that is found but is no longer Root means the block was freed earlier; no entry
    // means the pointer never came from this heap. Both return FALSE and leave the table as it is.
    if (Recording()) {
        const BlockTable::Entry* entry = Heap().Find(lpMem);
        if (!entry || entry->kind != BlockTable::Root) {
            Problem(entry ? "HeapFree of a heap block that was freed before"
                          : "HeapFree of a pointer that is no heap block");
            Done(e, E_INVALIDARG);
            return FALSE;
        }
    }
    Heap().Delete(lpMem);
    Done(e, S_OK);
    return TRUE;
}

#else

#include "Internal.h"

void standin::detail::ResetHeap() {}
size_t standin::detail::CountLiveHeapBlocks()
{
    // The system's heap is not tracked, so there is nothing to count.
    return 0;
}

#endif
