// The untimed figures of the rule firing: which store calls it makes at each position (from the
// stand-in's call log), and how much memory it holds while it runs (from the stand-in's byte
// counters, which see every MAPI buffer and heap block handed to the action, and nothing of the
// store's own storage).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchWorld.h"
#include "Benchmarks.h"
#include "mapi/MapiHolders.h"
#include "standin/audit.h"
#include "standin/ui.h"

namespace bench {
namespace {

const char szQueryRows[] = "IMAPITable::QueryRows";
const char szFreeProws[] = "FreeProws";
constexpr ULONG cBatch = 100;
constexpr size_t cbHeldGoal = 1024;
// The position whose batch is a full one, in the folder that the memory is measured on.
constexpr ULONG cMemoryMessages = 1000;

void Row(const std::string& figure, const std::string& value, const std::string& goal, bool fPass)
{
    std::printf("%s\t%s\t%s\t%s\n", figure.c_str(), value.c_str(), goal.c_str(), fPass ? "pass" : "miss");
}

void Info(const std::string& figure, const std::string& value)
{
    std::printf("%s\t%s\t-\tinfo\n", figure.c_str(), value.c_str());
}

// The calls of one rule firing, by operation; FreeProws counted beyond the one per QueryRows.
std::map<std::string, long> CallsByOp()
{
    std::map<std::string, long> calls;
    for (const standin::Call& call : standin::Calls()) ++calls[call.op];
    calls[szFreeProws] -= calls[szQueryRows];
    calls.erase(szQueryRows);
    return calls;
}

std::string Differences(const std::map<std::string, long>& a, const std::map<std::string, long>& b)
{
    std::string ops;
    std::map<std::string, long> all = a;
    all.insert(b.begin(), b.end());
    for (const auto& entry : all) {
        const auto ia = a.find(entry.first);
        const auto ib = b.find(entry.first);
        const long ca = ia == a.end() ? 0 : ia->second;
        const long cb = ib == b.end() ? 0 : ib->second;
        if (ca != cb) ops += (ops.empty() ? "" : ", ") + entry.first;
    }
    return ops;
}

// QueryRows at each position, and every other call the same at all of them.
int CallFigures()
{
    std::map<std::string, long> firstCalls;
    std::string varying;
    long cOwnAllocations = 0;
    std::unique_ptr<ExecuteWorld> world;
    ULONG cWorldMessages = 0;
    for (const Position& position : Positions()) {
        if (!world || cWorldMessages != position.cMessages) {
            world.reset();
            world = std::make_unique<ExecuteWorld>(position.cMessages);
            cWorldMessages = position.cMessages;
        }
        // A firing after an earlier one, as the host makes most of them: the action then gives
        // back the session, store and folder of the one before.
        standin::ui::SetClock(ClockFor(position.cMessages, position.n));
        HRESULT hr = world->Execute();
        world->ResetTarget();
        standin::Reset();
        standin::ui::SetClock(ClockFor(position.cMessages, position.n));
        if (hr == S_OK) hr = world->Execute();
        world->ResetTarget();
        if (hr != S_OK) {
            std::fprintf(stderr, "the rule firing failed: 0x%08X\n", static_cast<unsigned>(hr));
            return 1;
        }

        const ULONG cExpected = (position.n + cBatch - 1) / cBatch;
        std::vector<LONG> rowsExpected(cExpected, static_cast<LONG>(cBatch));
        rowsExpected.back() = static_cast<LONG>(position.n - (cExpected - 1) * cBatch);
        const std::vector<LONG> rowsAsked = standin::RowsAsked(szQueryRows);
        const std::string where =
            std::to_string(position.cMessages) + " messages, position " + std::to_string(position.n);
        std::string value = std::to_string(rowsAsked.size());
        if (rowsAsked != rowsExpected) value += " (rows asked differ)";
        Row("QueryRows calls, " + where, value, "= ceil(n/100) = " + std::to_string(cExpected),
            rowsAsked == rowsExpected);

        const std::map<std::string, long> calls = CallsByOp();
        if (firstCalls.empty()) {
            firstCalls = calls;
        } else {
            const std::string ops = Differences(firstCalls, calls);
            if (!ops.empty()) varying += (varying.empty() ? "" : "; ") + where + ": " + ops;
        }
        for (const char* szOp : {"HeapAlloc", "MAPIAllocateBuffer", "MAPIAllocateMore"}) {
            const auto it = calls.find(szOp);
            if (it != calls.end()) cOwnAllocations += it->second;
        }
    }
    Row("Other calls that vary with folder size or position", varying.empty() ? "none" : varying, "none",
        varying.empty());
    Row("HeapAlloc, MAPIAllocateBuffer/More calls of the action in Execute", std::to_string(cOwnAllocations), "0",
        cOwnAllocations == 0);
    return 0;
}

// The bytes of the batch that holds position n, as the store hands it to anyone who asks for it
// on the subfolder of signatures.
size_t BatchBytes(ExecuteWorld& world, ULONG n)
{
    ComRef<IMAPISession> lpSession;
    ComRef<IMAPIFolder> lpFolder;
    if (FAILED(world.OpenSignatureSet(lpSession.Out(), lpFolder.Out()))) return 0;
    ComRef<IMAPITable> lpTable;
    if (FAILED(lpFolder->GetContentsTable(MAPI_DEFERRED_ERRORS, lpTable.Out()))) return 0;
    SizedSPropTagArray(2, sptColumns) = {2, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    if (FAILED(lpTable->SetColumns(reinterpret_cast<LPSPropTagArray>(&sptColumns), 0))) return 0;
    const ULONG cSkipped = (n - 1) / cBatch * cBatch;
    RowSet rows;
    if (cSkipped && FAILED(lpTable->QueryRows(static_cast<LONG>(cSkipped), 0, rows.Out()))) return 0;
    rows.Reset();
    const size_t cbBefore = standin::BytesAllocated();
    if (FAILED(lpTable->QueryRows(static_cast<LONG>(n - cSkipped), 0, rows.Out()))) return 0;
    return standin::BytesAllocated() - cbBefore;
}

// The most the action holds at one time during Execute, less one full batch, for signatures of
// every size: the chosen message is the last of a 1000-message folder, so its batch is full.
int MemoryFigures(size_t cbMax)
{
    ExecuteWorld world(cMemoryMessages);
    const ULONG n = cMemoryMessages;
    size_t cbLeastHeld = SIZE_MAX;
    size_t cbMostHeld = 0;
    size_t cbBatch = 0;
    size_t cbLargest = 0;
    for (size_t cb : acbSignatures) {
        if (cb > cbMax) continue;
        world.SetSignatureBody(n, SignatureText(cb, Breaks::Every40));
        standin::Reset();
        standin::SetRecording(false);
        standin::ui::SetClock(ClockFor(cMemoryMessages, n));
        const HRESULT hr = world.Execute();
        const size_t cbPeak = standin::PeakBytesHeld();
        world.ResetTarget();
        if (hr != S_OK) {
            std::fprintf(stderr, "the rule firing failed: 0x%08X\n", static_cast<unsigned>(hr));
            return 1;
        }
        cbBatch = BatchBytes(world, n);
        const size_t cbBeyond = cbPeak > cbBatch ? cbPeak - cbBatch : 0;
        Row("Memory held beyond one 100-row batch in Execute, signature " + SizeName(cb),
            std::to_string(cbBeyond) + " B (peak " + std::to_string(cbPeak) + " B)",
            "<= " + std::to_string(cbHeldGoal) + " B", cbBeyond <= cbHeldGoal);
        cbLeastHeld = std::min(cbLeastHeld, cbPeak);
        cbMostHeld = std::max(cbMostHeld, cbPeak);
        cbLargest = cb;
    }
    Info("One batch of 100 rows as the store hands it out", std::to_string(cbBatch) + " B");
    Row("Growth of the memory held in Execute, signature 0 B to " + SizeName(cbLargest),
        std::to_string(cbMostHeld - cbLeastHeld) + " B", "0 B", cbMostHeld == cbLeastHeld);
    return 0;
}

}  // namespace

int PrintFigures(size_t cbMax)
{
    const int rc = CallFigures();
    if (rc) return rc;
    return MemoryFigures(cbMax);
}

}  // namespace bench
