// What the stand-in saw and what it is told to get wrong: the call log, faults on demand and
// the audit of references and MAPI buffers. All of it is process-wide and cleared by Reset().
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "standin/platform.h"

namespace standin {

// One call that the product made to the platform.
struct Call {
    size_t index;        // 1-based position in the log
    std::string op;      // "IMAPITable::QueryRows", "HrQueryAllRows", "MessageBoxA", ...
    std::string object;  // which object: "session", "store:Default", "folder:Signature", "message:Hello", ...
    ULONG flags;         // the flags or options passed, where the call takes them
    LONG rows;           // rows asked of QueryRows, the row limit of HrQueryAllRows; else 0
    std::string detail;  // what else identifies the call: a property tag, a box text, a stream's bytes
    HRESULT hr;          // what the call returned (HeapAlloc: S_OK or E_OUTOFMEMORY)
    bool faultable;      // whether the call can be made to fail (AddRef, Release, frees cannot)
    // The same call in the numbers that were passed, for checks that must not go through any
    // header's names: the property tags it names (a tag list, then a restriction's tags; the tag
    // of OpenProperty; the tags of SetProps' values), and the interface identifier it was given,
    // as "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" ("" for none).
    std::vector<ULONG> tags;
    std::string iid;
};

// Clears the log, the faults, the audit, the UI script and records, and the clock.
void Reset();

// The log holds the first 16384 calls since Reset; later calls are counted (their index goes on,
// and faults by index or by op apply to them) but not kept.
const std::vector<Call>& Calls();
std::vector<std::string> Ops();                // the op of every call, in order
size_t CountOf(const std::string& op);         // how many calls of op
std::vector<LONG> RowsAsked(const std::string& op);

// Faults. A faulted call returns hr (a failure code, or a warning for GetProps and Read) instead
// of doing its work, unless said otherwise below.
void FailCall(size_t index, HRESULT hr);                 // the index-th faultable-or-not call of the log
void FailOn(const std::string& op, int nth, HRESULT hr);  // the nth call of op, 1-based; 0 = every call
// GetProps (with MAPI_W_ERRORS_RETURNED) or a table row delivers tag as PT_ERROR carrying err.
void ErrorProp(ULONG tag, SCODE err = MAPI_E_NOT_FOUND);
// Reads deliver at most cb bytes, whatever was asked (0 lifts the limit).
void LimitReads(ULONG cb);
// What a Read leaves in the caller's buffer beyond the bytes it delivered is undefined: by default
// every Read fills it with "<html>", "<HTML>", line feeds and zero bytes, so code that looks past
// what was read sees them; off (until Reset), the rest of the buffer stays as it was.
void FillBeyondReads(bool on);
// The nth Read of a stream returns hr after delivering its bytes (a success code other than
// S_OK: the bytes are delivered; a failure code: nothing is delivered).
// Use FailOn("IStream::Read", n, hr).

// Audit.
size_t LiveObjects();                    // stand-in MAPI objects with references outstanding
std::vector<std::string> LiveObjectNames();
size_t LiveBuffers();                    // MAPI buffers not yet freed
size_t LiveHeapBlocks();                 // HeapAlloc blocks not yet freed
std::vector<std::string> Problems();     // over-releases, double or unknown frees, calls on released objects
// True when nothing is held, nothing leaked and nothing went wrong; prints what is wrong otherwise.
bool AuditClean(std::string* why = nullptr);
// What an action holds between two calls of the host beyond what it may keep, with cActions
// actions alive: each may keep one session, one message store and one folder, one reference
// each, and the heap block of the object itself; no table, row set or other MAPI buffer, message
// or stream. Empty when nothing more is held; otherwise the objects (with their references) and
// the counts of buffers and blocks.
std::string HeldBetweenCalls(size_t cActions = 1);

// A call that the product makes to a party other than the platform (the host's callback): it goes
// in the same log, and the same faults apply to it. End it with EndOutsideCall, which records and
// hands back its result.
struct OutsideCall {
    size_t index;  // 0 when recording is off
    HRESULT fault;  // S_OK: answer the call; otherwise return this
};
OutsideCall BeginOutsideCall(const std::string& op, const std::string& object, bool faultable = true);
HRESULT EndOutsideCall(const OutsideCall& call, HRESULT hr);

// Benchmarks turn the log and the audit off; faults then do not apply.
void SetRecording(bool on);

// Bytes the product has allocated through MAPIAllocateBuffer/More and HeapAlloc since Reset,
// and the most held at one time.
size_t BytesAllocated();
size_t PeakBytesHeld();

}  // namespace standin
