// Inside the stand-in: every platform call the product makes goes through BeginCall, which logs
// it and says whether a fault is to replace it, and EndCall, which records what it returned.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "PlatformSdk.h"

namespace standin::detail {

struct CallEntry {
    size_t index;   // 0 when recording is off
    HRESULT fault;  // S_OK: do the call's work; otherwise return this (or act on it, for warnings)
};

CallEntry BeginCall(const char* op, const std::string& object, ULONG flags = 0, LONG rows = 0,
    const std::string& detail = std::string(), bool faultable = true);
void EndCall(size_t index, HRESULT hr);
// The raw numbers of a call already begun (see Call::tags and Call::iid).
void NoteTags(size_t index, std::vector<ULONG> tags);
void NoteIid(size_t index, LPCIID lpiid);
bool Recording();
// Something the product did wrong that is not a leak: an over-release, a double free, a call on
// a released object, a dialog left open by the script.
void Problem(const std::string& what);

// A build of the DLL that writes its call log out as it goes gives a sink here: it gets every
// call as it ends (flags, detail and result), kept in the log or not; null: none. Calls begun and
// not yet ended go to it by FlushCallSink, their result then E_PENDING.
struct LoggedCall {
    size_t index;
    std::string op, object;
    ULONG flags;
    std::string detail;
    HRESULT hr;
};
void SetCallSink(void (*sink)(const LoggedCall& call));
void FlushCallSink();

// Hooks of the parts of the stand-in, run by standin::Reset().
void ResetUi();
}  // namespace standin::detail
