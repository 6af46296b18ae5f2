// The call log, the faults a test asks for and the audit verdict.
//
// What a call's detail holds, by operation:
//   GetProps, SetColumns          the tags, by name, comma-separated ("PR_DISPLAY_NAME_A,PR_ENTRYID")
//   Restrict                      the restriction ("none", "content(0x00010000,PR_DISPLAY_NAME_A,\"x\")",
//                                 "property(EQ,PR_DEFAULT_STORE,1)")
//   HrQueryAllRows                "columns=<tags> restriction=<restriction> sort=<none|n keys>"
//   OpenMsgStore                  "<target> ui=<window> iid=<IID name|null>"
//   OpenEntry                     "<target> iid=<IID name|null>"; target "message:x", "folder:x" or "invalid"
//   OpenProperty                  "<tag> <IID name|null> <STGM_READ|STGM_WRITE|STGM_READWRITE>"
//   MAPIInitialize                "version=<n>" or "null" (flags: MAPIINIT_0's)
//   MAPILogonEx                   "profile=<\"name\"|null|(wide)> password=<given|null> ui=<window>"
//   IMAPISession::Logoff          "ui=<window>"
//   SetProps                      "<tag>=<value>", comma-separated
//   IStream::Seek                 the offset (flags: the origin)
//   IStream::Write                the bytes, for writes of up to 1024 bytes (rows: the byte count)
//   IStream::Read                 nothing (rows: the bytes asked)
//   MAPIAllocateBuffer/More, HeapAlloc   the byte count
#include <cstdio>
#include <map>
#include <unordered_map>

#include "Provider.h"
#include "TableBehaviour.h"
#include "standin/audit.h"

namespace standin {
namespace {

struct IndexFault {
    size_t index;
    HRESULT hr;
};
struct OpFault {
    std::string op;
    int nth;
    HRESULT hr;
};

// The log keeps the first calls only, so that a long copy (a chunk of a large body is two calls)
// costs the same bounded memory; later calls still count for the faults.
constexpr size_t kCallsKept = 16384;

struct Log {
    bool recording = true;
    size_t made = 0;                            // calls so far, kept or not
    std::vector<Call> calls;                    // the first kCallsKept of them
    std::unordered_map<std::string, int> seen;  // calls of each op so far
    std::vector<IndexFault> indexFaults;
    std::vector<OpFault> opFaults;
    std::map<ULONG, SCODE> errorProps;  // by property identifier
    ULONG readLimit = 0;
    bool fillBeyondReads = true;
    std::vector<std::string> problems;
    void (*sink)(const detail::LoggedCall&) = nullptr;
    std::map<size_t, detail::LoggedCall> pending;  // begun, not yet ended, while there is a sink
};

// Never destroyed: objects and buffers may be given back during static destruction.
Log& L()
{
    static Log* log = new Log;
    return *log;
}

}  // namespace

namespace detail {

CallEntry BeginCall(
    const char* op, const std::string& object, ULONG flags, LONG rows, const std::string& detail, bool faultable)
{
    Log& l = L();
    if (!l.recording) return {0, S_OK};
    const size_t index = ++l.made;
    const int nth = ++l.seen[op];
    HRESULT fault = S_OK;
    if (faultable) {
        for (const IndexFault& f : l.indexFaults)
            if (f.index == index) fault = f.hr;
        for (const OpFault& f : l.opFaults)
            if (fault == S_OK && f.op == op && (f.nth == 0 || f.nth == nth)) fault = f.hr;
    }
    if (l.calls.size() < kCallsKept)
        l.calls.push_back(Call{index, op, object, flags, rows, detail, S_OK, faultable, {}, {}});
    if (l.sink) l.pending.emplace(index, LoggedCall{index, op, object, flags, detail, S_OK});
    return {index, fault};
}

void SetCallSink(void (*sink)(const LoggedCall& call))
{
    L().sink = sink;
    L().pending.clear();
}

void FlushCallSink()
{
    Log& l = L();
    if (!l.sink) return;
    for (auto& [index, call] : l.pending) {
        call.hr = static_cast<HRESULT>(0x8000000A);  // E_PENDING
        l.sink(call);
    }
    l.pending.clear();
}

void EndCall(size_t index, HRESULT hr)
{
    Log& l = L();
    if (l.sink) {
        const auto it = l.pending.find(index);
        if (it != l.pending.end()) {
            it->second.hr = hr;
            l.sink(it->second);
            l.pending.erase(it);
        }
    }
    if (index == 0 || index > l.calls.size()) return;
    l.calls[index - 1].hr = hr;
}

void NoteTags(size_t index, std::vector<ULONG> tags)
{
    Log& l = L();
    if (index == 0 || index > l.calls.size()) return;
    l.calls[index - 1].tags = std::move(tags);
}

void NoteIid(size_t index, LPCIID lpiid)
{
    Log& l = L();
    if (index == 0 || index > l.calls.size() || !lpiid) return;
    char sz[40];
    std::snprintf(sz, sizeof sz, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        static_cast<unsigned>(lpiid->Data1), lpiid->Data2, lpiid->Data3, lpiid->Data4[0], lpiid->Data4[1],
        lpiid->Data4[2], lpiid->Data4[3], lpiid->Data4[4], lpiid->Data4[5], lpiid->Data4[6], lpiid->Data4[7]);
    l.calls[index - 1].iid = sz;
}

bool Recording()
{
    return L().recording;
}

void Problem(const std::string& what)
{
    L().problems.push_back(what);
}

bool ErrorPropFor(ULONG tag, SCODE* pErr)
{
    const Log& l = L();
    if (l.errorProps.empty()) return false;
    const auto it = l.errorProps.find(PROP_ID(tag));
    if (it == l.errorProps.end()) return false;
    *pErr = it->second;
    return true;
}

ULONG ReadLimit()
{
    return L().readLimit;
}

bool FillsBeyondReads()
{
    return L().fillBeyondReads;
}

}  // namespace detail

OutsideCall BeginOutsideCall(const std::string& op, const std::string& object, bool faultable)
{
    const detail::CallEntry e = detail::BeginCall(op.c_str(), object, 0, 0, std::string(), faultable);
    return {e.index, e.fault};
}

HRESULT EndOutsideCall(const OutsideCall& call, HRESULT hr)
{
    detail::EndCall(call.index, hr);
    return hr;
}

void Reset()
{
    detail::FlushCallSink();
    Log& l = L();
    l.calls.clear();
    l.calls.shrink_to_fit();
    l.made = 0;
    l.seen.clear();
    l.indexFaults.clear();
    l.opFaults.clear();
    l.errorProps.clear();
    l.readLimit = 0;
    l.fillBeyondReads = true;
    l.problems.clear();
    l.recording = true;
    detail::ResetObjects();
    detail::ResetBuffers();
    detail::ResetHeap();
    detail::ResetUi();
    detail::ResetTableBehaviour();
    detail::ResetOpened();
    detail::ResetLogon();
}

const std::vector<Call>& Calls()
{
    return L().calls;
}

std::vector<std::string> Ops()
{
    std::vector<std::string> ops;
    for (const Call& c : L().calls) ops.push_back(c.op);
    return ops;
}

size_t CountOf(const std::string& op)
{
    size_t n = 0;
    for (const Call& c : L().calls)
        if (c.op == op) ++n;
    return n;
}

std::vector<LONG> RowsAsked(const std::string& op)
{
    std::vector<LONG> rows;
    for (const Call& c : L().calls)
        if (c.op == op) rows.push_back(c.rows);
    return rows;
}

void FailCall(size_t index, HRESULT hr)
{
    L().indexFaults.push_back({index, hr});
}

void FailOn(const std::string& op, int nth, HRESULT hr)
{
    L().opFaults.push_back({op, nth, hr});
}

void FailNextInitialize(HRESULT hr)
{
    FailOn("MAPIInitialize", L().seen["MAPIInitialize"] + 1, hr);
}

void FailNextLogon(HRESULT hr)
{
    FailOn("MAPILogonEx", L().seen["MAPILogonEx"] + 1, hr);
}

void ErrorProp(ULONG tag, SCODE err)
{
    L().errorProps[PROP_ID(tag)] = err;
}

void LimitReads(ULONG cb)
{
    L().readLimit = cb;
}

void FillBeyondReads(bool on)
{
    L().fillBeyondReads = on;
}

size_t LiveObjects()
{
    return detail::CountLiveObjects();
}

size_t LiveBuffers()
{
    return detail::CountLiveBuffers();
}

size_t LiveHeapBlocks()
{
    return detail::CountLiveHeapBlocks();
}

std::vector<std::string> Problems()
{
    return L().problems;
}

bool AuditClean(std::string* why)
{
    std::string text;
    if (LiveObjects()) text += "live objects: " + detail::LiveObjectList() + "\n";
    if (LiveBuffers()) text += "live MAPI buffers: " + std::to_string(LiveBuffers()) + "\n";
    if (LiveHeapBlocks()) text += "live heap blocks: " + std::to_string(LiveHeapBlocks()) + "\n";
    for (const std::string& p : L().problems) text += "problem: " + p + "\n";
    if (why) *why = text;
    if (text.empty()) return true;
    std::fprintf(stderr, "stand-in audit:\n%s", text.c_str());
    return false;
}

void SetRecording(bool on)
{
    L().recording = on;
}

}  // namespace standin
