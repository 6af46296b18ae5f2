// Every platform call of the main scenarios made to fail in turn, and answered with a warning where
// the platform may give one instead. Each run must end as the action's failure handling promises:
// its result and its boxes, nothing held but the object's own once each call returns, every
// reference and buffer given back once, and the store changed only by a save that succeeded. The expected ending of each run comes from Expect(), which states that
// handling call by call and knows nothing of how the action is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "autosig/CustomAction.h"
#include "HeldBetweenCalls.h"
#include "standin/audit.h"
#include "FaultingCallback.h"
#include "standin/tables.h"
#include "standin/ui.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace ui = standin::ui;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const char c_szTargetBody[] = "Hello\r\n";
const char c_szTargetHtml[] = "<p>Hello</p>";
const char c_szChosenFolder[] = "Work";

// n bytes of text with neither a line feed nor a "<".
std::string Filler(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; i++) s += static_cast<char>('a' + i % 26);
    return s;
}

std::string Repeat(const std::string& s, size_t n)
{
    std::string r;
    for (size_t i = 0; i < n; i++) r += s;
    return r;
}

enum class Operation { Configure, Execute };
// Html: the target has PR_BODY_HTML_A (and PR_BODY_A); Plain: PR_BODY_A only.
enum class Target { Plain, Html };
// ReadOnly: the chosen signature may not be modified, OpenEntry says E_ACCESSDENIED.
enum class Signature { Modifiable, ReadOnly };

struct Scenario {
    const char* szName;
    Operation operation;
    Target target;
    Signature access;       // of the chosen signature
    uint32_t cMessages;     // in the subfolder "Work"
    uint32_t position;      // the one chosen, from 1
    std::string signature;  // its body
    ULONG page = 0;         // the contents table delivers at most this many rows a call; 0: all asked
};

std::ostream& operator<<(std::ostream& os, const Scenario& s)
{
    return os << s.szName;
}

// What a message holds, as the store keeps it.
struct Stored {
    std::optional<std::string> body, html, rtf;
    std::optional<bool> rtfInSync;
    int saves;
    bool operator==(const Stored& o) const
    {
        return body == o.body && html == o.html && rtf == o.rtf && rtfInSync == o.rtfInSync && saves == o.saves;
    }
};

Stored StoredOf(const standin::Message& m)
{
    return Stored{m.body, m.html, m.rtf, m.rtfInSync, m.saves};
}

std::string Show(const std::optional<std::string>& s)
{
    return s ? "\"" + *s + "\"" : "(none)";
}

std::ostream& operator<<(std::ostream& os, const Stored& s)
{
    return os << "body " << Show(s.body) << ", html " << Show(s.html) << ", rtf " << Show(s.rtf) << ", in sync "
              << (s.rtfInSync ? (*s.rtfInSync ? "TRUE" : "FALSE") : "(none)") << ", saves " << s.saves;
}

// The host's output buffers for Configure, marked so that any write shows.
struct NameBuffer {
    char sz[300];
    NameBuffer() { std::memset(sz, kMark, sizeof sz); }
};

// One run of a scenario, as the host and the user saw it.
struct Observed {
    bool fObject = false;  // ExchEntryPoint gave an object
    HRESULT hr = S_OK;
    std::vector<ui::Box> boxes;
    std::vector<standin::Call> calls;
    std::string name1, name2;           // the bytes of Configure's two buffers afterwards
    std::vector<Stored> before, after;  // every message of the store, in one fixed order
    size_t iTarget = 0;                 // the target among them
    std::string audit;                  // what the audit found wrong; empty when clean
    std::string heldAfterCall;          // what the object held beyond its own once the call returned
    std::string heldAfterText;          // the same after GetDisplayText
    int cCallbackReferenceCalls = 0;
};

// The store every run starts from: the target in "Inbox", and "Signature" with two subfolders.
void Build(
    standin::World& world, const Scenario& s, std::vector<standin::Message*>& messages, standin::Message*& lpTarget)
{
    standin::Folder& root = world.AddStore("Default").root;
    lpTarget = s.target == Target::Html ? &root.AddFolder("Inbox").AddMessage("Target", c_szTargetBody, c_szTargetHtml)
                                        : &root.AddFolder("Inbox").AddMessage("Target", c_szTargetBody);
    standin::Folder& signature = root.AddFolder("Signature");
    messages.push_back(lpTarget);
    messages.push_back(&signature.AddFolder("Home").AddMessage("home sig", "From home"));
    standin::Folder& work = signature.AddFolder(c_szChosenFolder);
    for (uint32_t i = 1; i <= s.cMessages; ++i) {
        standin::Message& m = work.AddMessage("sig " + std::to_string(i), "signature " + std::to_string(i));
        if (i == s.position) {
            m.body = s.signature;
            m.readOnly = s.access == Signature::ReadOnly;
        }
        messages.push_back(&m);
    }
}

// Runs the scenario from a fresh store, the host creating the object, calling it once and ending it.
Observed RunScenario(const Scenario& s, size_t iFault = 0, HRESULT hrFault = S_OK)
{
    Observed run;
    standin::Reset();
    if (iFault) standin::FailCall(iFault, hrFault);
    if (s.page) standin::PageRows(std::string("table:contents(") + c_szChosenFolder + ")", s.page);
    {
        standin::World world;
        std::vector<standin::Message*> messages;
        standin::Message* lpTarget = nullptr;
        Build(world, s, messages, lpTarget);
        for (size_t i = 0; i < messages.size(); ++i) {
            run.before.push_back(StoredOf(*messages[i]));
            if (messages[i] == lpTarget) run.iTarget = i;
        }
        ui::SetClock(ClockFor(s.cMessages, s.position));
        DllMain(ui::ModuleInstance(), DLL_PROCESS_ATTACH, nullptr);
        support::FaultingCallback host(&world);
        NameBuffer name1, name2;

        ICustomAction* lpAction = ExchEntryPoint();
        run.fObject = lpAction != nullptr;
        if (lpAction) {
            if (s.operation == Operation::Configure) {
                // "Home" and "Work" sort in that order; a Cancel is left for a list that stayed empty.
                ui::Script({ui::Select(1), ui::Ok(), ui::Cancel()});
                run.hr = lpAction->Configure(&host, name1.sz, 299, name2.sz, 299);
            } else {
                std::vector<BYTE> eid = world.EntryIdOf(*lpTarget);
                std::string name = c_szChosenFolder;
                run.hr = lpAction->Execute(
                    &host, name.data(), static_cast<ULONG>(eid.size()), reinterpret_cast<LPENTRYID>(eid.data()));
            }
            run.heldAfterCall = standin::HeldBetweenCalls();
            // The host shows the rule's text, and ends the object only later.
            std::string parameter = c_szChosenFolder;
            char szText[300];
            lpAction->GetDisplayText(0, parameter.data(), szText, 299);
            run.heldAfterText = standin::HeldBetweenCalls();
            lpAction->Release();
        }

        run.boxes = ui::Boxes();
        run.calls = standin::Calls();
        run.name1.assign(name1.sz, sizeof name1.sz);
        run.name2.assign(name2.sz, sizeof name2.sz);
        for (const standin::Message* m : messages) run.after.push_back(StoredOf(*m));
        run.cCallbackReferenceCalls = host.cReferenceCalls;
        if (!standin::AuditClean(&run.audit) && run.audit.empty()) run.audit = "not clean";
    }
    standin::Reset();
    return run;
}

// Where a call stands in a scenario, which decides what its failure is to give.
enum class Step {
    CreateObject,
    GetSession,
    StoresTable,
    StoresQuery,
    OpenStore,
    SubtreeProps,
    OpenSubtree,
    SubtreeHierarchy,
    SignatureQuery,
    OpenSignatureRoot,
    GetWindow,
    Dialog,
    ListHierarchy,
    ListQuery,
    SubfolderHierarchy,
    SubfolderQuery,
    OpenSubfolder,
    CountProps,
    ContentsTable,
    SetColumns,
    Restrict,
    QueryRows,
    OpenSignatureMessage,
    OpenTargetMessage,
    OpenTargetHtml,
    OpenTargetBody,
    OpenSignatureBody,
    SeekTarget,
    SeekSignature,
    Write,
    Read,
    Commit,
    RtfSync,
    SetProps,
    SaveChanges,
    Unknown
};

Step StepOf(const standin::Call& c, Operation operation)
{
    const bool fConfigure = operation == Operation::Configure;
    const std::string& op = c.op;
    const std::string subfolder = std::string("folder:") + c_szChosenFolder + " ";
    if (op == "HeapAlloc") return Step::CreateObject;
    if (op == "ICustomActionCallback::GetSession") return Step::GetSession;
    if (op == "ICustomActionCallback::GetWindow") return Step::GetWindow;
    if (op == "DialogBoxParamA") return Step::Dialog;
    if (op == "IMAPISession::GetMsgStoresTable") return Step::StoresTable;
    if (op == "IMAPISession::OpenMsgStore") return Step::OpenStore;
    if (op == "IMsgStore::GetProps") return Step::SubtreeProps;
    if (op == "HrQueryAllRows") {
        if (c.object == "table:stores") return Step::StoresQuery;
        if (c.object == "table:hierarchy(IPM_SUBTREE)") return Step::SignatureQuery;
        if (c.object == "table:hierarchy(Signature)") return fConfigure ? Step::ListQuery : Step::SubfolderQuery;
    }
    if (op == "IMAPIFolder::GetHierarchyTable") {
        if (c.object == "folder:IPM_SUBTREE") return Step::SubtreeHierarchy;
        if (c.object == "folder:Signature") return fConfigure ? Step::ListHierarchy : Step::SubfolderHierarchy;
    }
    if (op == "IMsgStore::OpenEntry") {
        if (StartsWith(c.detail, "folder:IPM_SUBTREE ")) return Step::OpenSubtree;
        if (StartsWith(c.detail, "folder:Signature ")) return Step::OpenSignatureRoot;
        if (StartsWith(c.detail, subfolder)) return Step::OpenSubfolder;
    }
    if (op == "IMAPIFolder::GetProps" && c.object == "folder:" + std::string(c_szChosenFolder)) return Step::CountProps;
    if (op == "IMAPIFolder::GetContentsTable") return Step::ContentsTable;
    if (op == "IMAPITable::SetColumns") return Step::SetColumns;
    if (op == "IMAPITable::Restrict") return Step::Restrict;
    if (op == "IMAPITable::QueryRows") return Step::QueryRows;
    if (op == "IMAPISession::OpenEntry")
        return StartsWith(c.detail, "message:Target ") ? Step::OpenTargetMessage : Step::OpenSignatureMessage;
    if (op == "IMessage::OpenProperty") {
        if (c.object != "message:Target") return Step::OpenSignatureBody;
        return StartsWith(c.detail, "PR_BODY_HTML_A ") ? Step::OpenTargetHtml : Step::OpenTargetBody;
    }
    if (op == "IStream::Seek") return EndsWith(c.object, "(Target)") ? Step::SeekTarget : Step::SeekSignature;
    if (op == "IStream::Write") return Step::Write;
    if (op == "IStream::Read") return Step::Read;
    if (op == "IStream::Commit") return Step::Commit;
    if (op == "RTFSync") return Step::RtfSync;
    if (op == "IMessage::SetProps") return Step::SetProps;
    if (op == "IMessage::SaveChanges") return Step::SaveChanges;
    return Step::Unknown;
}

// How a run is to end.
struct Expected {
    bool fObject = true;
    HRESULT hr = S_OK;
    std::vector<std::string> boxes;
    enum Append { None, Html, Plain } append = None;  // which body of the target gains the signature, saved
    size_t cChunks = SIZE_MAX;                        // the signature's chunks that reach the body
    bool fInSyncCleared = true;                       // PR_RTF_IN_SYNC saved as FALSE
    bool fNamesWritten = false;                       // Configure's two buffers hold the chosen name
};

// The ending without a fault.
Expected Clean(const Scenario& s)
{
    Expected e;
    if (s.operation == Operation::Configure) {
        e.fNamesWritten = true;
    } else if (s.access == Signature::ReadOnly) {
        e.hr = E_ACCESSDENIED;
        e.boxes = {"Failed to open write Object 1", "Failed to open Prop Object 1"};
    } else {
        e.append = s.target == Target::Html ? Expected::Html : Expected::Plain;
    }
    return e;
}

// What each failure is to give: how the scenario ends when the call at step returns code instead of
// doing its work. iRead is the call's place among the reads of the signature body, from 1.
Expected Expect(const Scenario& s, Step step, HRESULT code, size_t iRead)
{
    const bool fWarning = SUCCEEDED(code);
    Expected e;
    auto fail = [&](HRESULT hr, std::vector<std::string> boxes = {}) {
        e.hr = hr;
        e.boxes = std::move(boxes);
        return e;
    };
    switch (step) {
    case Step::CreateObject:  // no memory for the object: null, nothing else
        e.fObject = false;
        return e;
    case Step::GetSession:
        if (s.operation == Operation::Execute) return fail(code, {"Failed to open Session"});
        return fail(code);
    case Step::StoresTable:
    case Step::StoresQuery:
    case Step::OpenStore:
    case Step::SignatureQuery: return fail(code);
    case Step::SubtreeProps:  // an error value for the subtree: the code it carries, which the
        return fail(fWarning ? MAPI_E_NOT_FOUND : code);  // platform's warning sets to MAPI_E_NOT_FOUND
    case Step::OpenSubtree:
    case Step::SubtreeHierarchy:
    case Step::OpenSignatureRoot:
    case Step::OpenSubfolder: return fail(E_FAIL);
    case Step::GetWindow: return fail(code);
    case Step::Dialog: return fail(static_cast<HRESULT>(0xFFFFFFFF));
    case Step::ListHierarchy:
    case Step::ListQuery:  // the list stays empty: OK cannot be pressed, the user cancels
        return fail(S_FALSE);
    case Step::SubfolderHierarchy:
    case Step::SubfolderQuery:
    case Step::CountProps:  // a warning is the result of GetProps too: the count came as an error value
    case Step::ContentsTable:
    case Step::SetColumns:
    case Step::Restrict:
    case Step::QueryRows:
    case Step::OpenTargetBody:
    case Step::OpenSignatureBody: return fail(code);
    case Step::OpenSignatureMessage:
        if (code == E_ACCESSDENIED)
            return fail(code, {"Failed to open write Object 1", "Failed to open Prop Object 1"});
        return fail(code, {"Failed to open Prop Object 1"});
    case Step::OpenTargetMessage:
        if (code == E_ACCESSDENIED) return fail(code, {"Failed to open write Object", "Failed to open Prop Object"});
        return fail(code, {"Failed to open Prop Object"});
    case Step::OpenTargetHtml:  // the plain body is tried instead
        e = Clean(s);
        if (e.append == Expected::Html) e.append = Expected::Plain;
        return e;
    case Step::SeekTarget: return fail(code, {"Failed to Seek stream to end"});
    case Step::SeekSignature: return fail(code, {"Failed to Seek stream from begin"});
    case Step::Write: return fail(code, {"Failed to write signature"});
    case Step::Read:
        if (!fWarning) return fail(code, {"Failed to write signature"});
        e = Clean(s);  // the copy ends quietly; that read's bytes are not written
        e.cChunks = iRead - 1;
        return e;
    case Step::Commit: return fail(code, {"Failed to write signature"});
    case Step::RtfSync: return fail(code, {"Failed to sysnc Msg"});
    case Step::SetProps:  // not looked at
        e = Clean(s);
        e.fInSyncCleared = false;
        return e;
    case Step::SaveChanges: return fail(code, {"Failed to save signature "});
    case Step::Unknown: break;
    }
    ADD_FAILURE() << "nothing is promised for a failure of this call";
    return e;
}

// What the chosen body of the target gains: the separator, then the first cChunks reads of the
// signature, its line feeds as line breaks for an HTML body when the first read held no marker.
std::string Appended(const std::string& signature, bool fHtml, size_t cChunks)
{
    const std::string copied = cChunks == SIZE_MAX ? signature : signature.substr(0, cChunks * cbChunk);
    if (!fHtml) return c_plainSeparator + copied;
    return c_htmlSeparator + (HoldsMarker(signature.substr(0, cbChunk)) ? copied : WithLineBreaks(copied));
}

// Every message as it must be stored after the run.
std::vector<Stored> ExpectedStore(const Scenario& s, const Observed& run, const Expected& e)
{
    std::vector<Stored> store = run.before;
    if (e.append == Expected::None) return store;
    Stored& target = store[run.iTarget];
    std::optional<std::string>& body = e.append == Expected::Html ? target.html : target.body;
    body = *body + Appended(s.signature, e.append == Expected::Html, e.cChunks);
    if (e.fInSyncCleared) target.rtfInSync = false;
    target.rtf = run.after[run.iTarget].rtf;  // the platform's own rendering, brought in step by RTFSync
    ++target.saves;
    return store;
}

void CheckRun(const Scenario& s, const Observed& run, const Expected& e)
{
    EXPECT_EQ(e.fObject, run.fObject);
    EXPECT_HR(e.hr, run.hr);
    std::vector<std::string> texts;
    for (const ui::Box& box : run.boxes) {
        texts.push_back(box.text);
        EXPECT_EQ(nullptr, box.owner);
        EXPECT_EQ("Error", box.caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.type);
    }
    EXPECT_EQ(e.boxes, texts);
    EXPECT_EQ("", run.heldAfterCall) << "held once the call returned";
    EXPECT_EQ("", run.heldAfterText) << "held once GetDisplayText returned";
    EXPECT_EQ("", run.audit);
    EXPECT_EQ(0, run.cCallbackReferenceCalls) << "the callback is only borrowed";
    if (s.operation == Operation::Configure) {
        // Written: the chosen name and its NUL at the start; else the mark alone.
        const std::string chosen = std::string(c_szChosenFolder) + '\0';
        for (const std::string* pName : {&run.name1, &run.name2}) {
            if (e.fNamesWritten)
                EXPECT_TRUE(MarkedBytesAre(chosen, pName->data(), std::min(chosen.size(), pName->size())))
                    << (pName == &run.name1 ? "first" : "second") << " buffer";
            else
                EXPECT_TRUE(MarkedBytesAre(std::string(pName->size(), kMark), pName->data(), pName->size()))
                    << (pName == &run.name1 ? "first" : "second") << " buffer";
        }
    }
    const std::vector<Stored> expected = ExpectedStore(s, run, e);
    ASSERT_EQ(expected.size(), run.after.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], run.after[i]) << (i == run.iTarget ? "the target" : "message " + std::to_string(i));
}

// The codes a call is made to fail with: one failure code for every call, the codes the action
// tells apart where it does, and the warnings the platform may give instead of success.
std::vector<HRESULT> FaultsFor(const std::string& op)
{
    if (op == "HeapAlloc") return {E_OUTOFMEMORY};
    std::vector<HRESULT> codes{MAPI_E_NETWORK_ERROR};
    if (op == "IMAPISession::OpenEntry") codes.push_back(E_ACCESSDENIED);
    if (op == "IStream::Write" || op == "IStream::Commit") codes.push_back(STG_E_MEDIUMFULL);
    if (EndsWith(op, "::GetProps")) codes.push_back(MAPI_W_ERRORS_RETURNED);
    if (op == "IStream::Read") codes.push_back(S_FALSE);
    return codes;
}

std::string Describe(const standin::Call& c, HRESULT code)
{
    return "call " + std::to_string(c.index) + " " + c.op + " on " + c.object + " (" + c.detail + ") answering " +
        ShowHr(code);
}

struct FaultSweepTest : testing::TestWithParam<Scenario> {};

TEST_P(FaultSweepTest, EveryFaultEndsAsPromised)
{
    const Scenario& s = GetParam();
    const Observed clean = RunScenario(s);
    {
        SCOPED_TRACE("without a fault");
        CheckRun(s, clean, Clean(s));
    }

    size_t cSwept = 0;
    size_t cInjected = 0;
    size_t iRead = 0;
    for (const standin::Call& call : clean.calls) {
        if (call.op == "IStream::Read") ++iRead;
        if (!call.faultable) continue;
        ++cSwept;
        for (HRESULT code : FaultsFor(call.op)) {
            ++cInjected;
            SCOPED_TRACE(Describe(call, code));
            const Observed run = RunScenario(s, call.index, code);
            ASSERT_GE(run.calls.size(), call.index);
            const standin::Call& faulted = run.calls[call.index - 1];
            ASSERT_EQ(call.op + " " + call.object, faulted.op + " " + faulted.object) << "the fault missed its call";
            CheckRun(s, run, Expect(s, StepOf(call, s.operation), code, iRead));
        }
    }
    std::cout << "fault sweep " << s.szName << ": " << cSwept << " calls swept, " << cInjected << " faults injected"
              << std::endl;
    RecordProperty("calls_swept", static_cast<int>(cSwept));
    RecordProperty("faults_injected", static_cast<int>(cInjected));
}

// A signature of 455 bytes in lines and without a marker: three chunks of line feeds to convert.
const std::string c_longSignature = Repeat(Filler(43) + "\r\n", 10) + Filler(4) + "\n";

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultSweepTest,
    testing::Values(
        Scenario{"ConfigureOk", Operation::Configure, Target::Plain, Signature::Modifiable, 3, 2, "signature 2"},
        Scenario{
            "ExecutePlain", Operation::Execute, Target::Plain, Signature::Modifiable, 3, 2, "Best regards\r\nMe\n"},
        Scenario{"ExecuteHtmlChunks", Operation::Execute, Target::Html, Signature::Modifiable, 3, 3, c_longSignature},
        Scenario{
            "ExecutePastHundred", Operation::Execute, Target::Plain, Signature::Modifiable, 150, 123, "Row 123\r\n"},
        Scenario{"ExecuteAccessDenied", Operation::Execute, Target::Plain, Signature::ReadOnly, 3, 1, "Not mine\r\n"},
        Scenario{"ExecutePagingProvider", Operation::Execute, Target::Plain, Signature::Modifiable, 150, 123,
            "Row 123\r\n", 7}),
    testing::PrintToStringParamName());

}  // namespace
