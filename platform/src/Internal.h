// Inside the stand-in: what its parts share beyond the call log of Recorder.h.
#pragma once

#include <cstddef>
#include <string>

#include "Recorder.h"

// Codes, flags and tags that the stand-in's own declarations or the SDK's leave out; the
// platform's values.
#ifndef PR_BODY_HTML_A
#define PR_BODY_HTML_A PROP_TAG(PT_STRING8, 0x1013)
#endif
#ifndef MAPI_E_TABLE_TOO_BIG
#define MAPI_E_TABLE_TOO_BIG MAKE_MAPI_E(0x403)
#endif
#ifndef MAPI_E_INVALID_BOOKMARK
#define MAPI_E_INVALID_BOOKMARK MAKE_MAPI_E(0x405)
#endif
#ifndef TBL_NOADVANCE
#define TBL_NOADVANCE ((ULONG)0x00000001)
#endif
#ifndef CONVENIENT_DEPTH
#define CONVENIENT_DEPTH ((ULONG)0x00000001)
#endif
#ifndef HEAP_ZERO_MEMORY
#define HEAP_ZERO_MEMORY 0x00000008
#endif

namespace standin::detail {

// Audit.cpp: what the test asked for.
bool ErrorPropFor(ULONG tag, SCODE* pErr);  // whether ErrorProp covers tag, and with which code
ULONG ReadLimit();                          // 0: none
bool FillsBeyondReads();

// Records a call's result and hands it back, so a method can end with `return Done(e, hr);`.
inline HRESULT Done(const CallEntry& e, HRESULT hr)
{
    if (e.index) EndCall(e.index, hr);
    return hr;
}

// World.cpp: the messages opened.
void ResetOpened();

// Objects.cpp
void ResetObjects();
size_t CountLiveObjects();
std::string LiveObjectList();

// Buffers.cpp: MAPI buffers as the stand-in hands them out (audited, never logged), and the byte
// counters that heap blocks share.
SCODE AllocBuffer(ULONG cb, void** ppv);
SCODE AllocMore(ULONG cb, void* pvParent, void** ppv);
// Frees a block from AllocBuffer with everything allocated onto it; a pointer that is not a live
// MAPI buffer is a problem named after op.
void FreeBuffer(void* pv, const char* op);
bool IsLiveBuffer(const void* pv);
void NoteAllocated(size_t cb);
void NoteFreed(size_t cb);
void ResetBuffers();
size_t CountLiveBuffers();

// Heap.cpp
void ResetHeap();
size_t CountLiveHeapBlocks();

}  // namespace standin::detail
