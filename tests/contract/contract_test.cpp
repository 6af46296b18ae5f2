// What the mail client relies on when it loads the action, stated in the tests' own numbers and
// layouts (this file's, and the rules of ActionLiterals.h) and checked against the action as
// built: natively against the linked product, in the Windows build against the shipped autosig.dll
// under Wine. Nothing here comes from the product's headers, so a slip there (an operation in the
// wrong slot, a wrong identifier or tag) cannot agree with itself.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ActionLiterals.h"
#include "ContractHarness.h"
#include "standin/audit.h"
#include "standin/world.h"

namespace {

// COM on 32-bit Windows calls every operation with the callee popping its arguments.
#if defined(_WIN32) && defined(__i386__)
#define CONTRACT_CALL __attribute__((stdcall))
#else
#define CONTRACT_CALL
#endif

struct RawGuid {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};
const RawGuid kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const RawGuid kIidCustomAction = {0x00020E11, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const RawGuid kIidCustomActionLastByteOff = {
    0x00020E11, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x47}};

// The action's operation table, slot by slot from 1, as the host calls it.
using QueryInterfaceFn = int32_t(CONTRACT_CALL*)(void* pThis, const RawGuid* riid, void** ppv);
using CountFn = uint32_t(CONTRACT_CALL*)(void* pThis);
using Reserved1Fn = int32_t(CONTRACT_CALL*)(void* pThis, uint32_t, uint32_t);
using Reserved2Fn = int32_t(CONTRACT_CALL*)(void* pThis);
using ConfigureFn = int32_t(CONTRACT_CALL*)(
    void* pThis, void* pCallback, char* psz1, uint32_t cch1, char* psz2, uint32_t cch2);
using GetDisplayTextFn = int32_t(CONTRACT_CALL*)(
    void* pThis, uint32_t, char* pszParameter, char* pszText, uint32_t cchText);
using ExecuteFn = int32_t(CONTRACT_CALL*)(
    void* pThis, void* pCallback, char* pszFolderName, uint32_t cbEntryID, void* pEntryID);

template <class Fn>
Fn Slot(void* pObject, int iSlot)
{
    void* const* table = *static_cast<void* const* const*>(pObject);
    return reinterpret_cast<Fn>(table[iSlot - 1]);
}

std::string Hex(uint32_t u)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "0x%08X", static_cast<unsigned>(u));
    return sz;
}
std::string Code(int32_t hr)
{
    return Hex(static_cast<uint32_t>(hr));
}

// The host's callback as a bare table of six operations. Slot 5 hands out the dialog's owner,
// slot 6 a session; the others must not be called. A window asked for before a session is an
// action that took slot 5 for the session: refused with E_UNEXPECTED, so nothing is misused.
struct RawCallback {
    void* const* table;
    standin::World* world;
    void* hwnd;
    std::vector<int> calls;  // the slots called, in order
    bool sessionGiven = false;
};

constexpr int32_t kEUnexpected = static_cast<int32_t>(0x8000FFFF);
constexpr int32_t kENoInterface = static_cast<int32_t>(0x80004002);
constexpr int32_t kENotImpl = static_cast<int32_t>(0x80004001);

RawCallback& Self(void* p)
{
    return *static_cast<RawCallback*>(p);
}
int32_t CONTRACT_CALL CbQueryInterface(void* p, const RawGuid*, void** ppv)
{
    Self(p).calls.push_back(1);
    if (ppv) *ppv = nullptr;
    return kENoInterface;
}
uint32_t CONTRACT_CALL CbAddRef(void* p)
{
    Self(p).calls.push_back(2);
    return 1;
}
uint32_t CONTRACT_CALL CbRelease(void* p)
{
    Self(p).calls.push_back(3);
    return 1;
}
int32_t CONTRACT_CALL CbReserved(void* p)
{
    Self(p).calls.push_back(4);
    return kENotImpl;
}
int32_t CONTRACT_CALL CbGetWindow(void* p, void** phwnd)
{
    RawCallback& cb = Self(p);
    cb.calls.push_back(5);
    if (!cb.sessionGiven) return kEUnexpected;
    *phwnd = cb.hwnd;
    return 0;
}
int32_t CONTRACT_CALL CbGetSession(void* p, void** ppSession)
{
    RawCallback& cb = Self(p);
    cb.calls.push_back(6);
    *ppSession = cb.world->OpenSession();
    cb.sessionGiven = true;
    return 0;
}
void* const kCallbackTable[6] = {reinterpret_cast<void*>(&CbQueryInterface), reinterpret_cast<void*>(&CbAddRef),
    reinterpret_cast<void*>(&CbRelease), reinterpret_cast<void*>(&CbReserved), reinterpret_cast<void*>(&CbGetWindow),
    reinterpret_cast<void*>(&CbGetSession)};

// One signature set "Work" with one signature, and an HTML message for the rule to fire on.
struct Fixture {
    standin::World world;
    standin::Message* target;
    std::vector<unsigned char> targetId;
    RawCallback callback{kCallbackTable, &world, contract::LiveOwnerWindow(), {}};
    void* pAction = nullptr;  // the object under test; each case gives back its reference

    Fixture()
    {
        contract::ResetPlatform();
        world.AddSignatureRoot().AddFolder("Work").AddMessage("Regards", std::string("-- me\n"));
        target = &world.stores[0]->root.AddFolder("Inbox").AddMessage("Target", std::nullopt, std::string("<p>x</p>"));
        std::vector<BYTE> id = world.EntryIdOf(*target);
        targetId.assign(id.begin(), id.end());
        pAction = contract::NewActionObject();
    }
    ~Fixture() { contract::ResetPlatform(); }

    // Whether the module handed out an object; a failure of the case when it did not.
    bool Loaded()
    {
        CONTRACT_EXPECT_EQ(std::string(pAction ? "an action object" : "no object"), std::string("an action object"));
        return pAction != nullptr;
    }

    int32_t Execute(void* pAction, const char* szSet)
    {
        char szName[64];
        std::strcpy(szName, szSet);
        void* pvOwner = nullptr;
        return contract::WithUser(
            -1,
            [&] {
                return Slot<ExecuteFn>(pAction, 8)(
                    pAction, &callback, szName, static_cast<uint32_t>(targetId.size()), targetId.data());
            },
            &pvOwner);
    }
};

std::string SlotList(const std::vector<int>& slots)
{
    std::string s;
    for (int i : slots) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
}

CONTRACT_TEST(OperationsSitInTheirSlots)
{
    Fixture f;
    void* const pAction = f.pAction;
    if (!f.Loaded()) return;
    CONTRACT_EXPECT_EQ(Hex(Slot<CountFn>(pAction, 2)(pAction)), Hex(2));  // AddRef
    CONTRACT_EXPECT_EQ(Hex(Slot<CountFn>(pAction, 3)(pAction)), Hex(1));  // Release
    CONTRACT_EXPECT_EQ(Code(Slot<Reserved1Fn>(pAction, 4)(pAction, 7, 9)), Code(0));
    CONTRACT_EXPECT_EQ(Code(Slot<Reserved2Fn>(pAction, 5)(pAction)), Code(0));

    // Slot 7: the display text of a parameter is the parameter; the size counts without the NUL.
    char szParameter[] = "Work";
    char szText[8] = "-------";
    const int32_t hrShort = Slot<GetDisplayTextFn>(pAction, 7)(pAction, 0, szParameter, szText, 3);
    CONTRACT_EXPECT_EQ(Code(hrShort), Code(static_cast<int32_t>(0x80028016)));  // TYPE_E_BUFFERTOOSMALL
    CONTRACT_EXPECT_EQ(std::string(szText), std::string("-------"));
    const int32_t hrFits = Slot<GetDisplayTextFn>(pAction, 7)(pAction, 0, szParameter, szText, 4);
    CONTRACT_EXPECT_EQ(Code(hrFits), Code(0));
    CONTRACT_EXPECT_EQ(std::string(szText), std::string("Work"));
    // Another operation in slot 7 means the others are out of place too: calling them with these
    // arguments would write where it must not.
    if (hrShort != static_cast<int32_t>(0x80028016) || hrFits != 0) return;

    // Slot 6: the session from the callback's slot 6, then the dialog's owner from its slot 5.
    char sz1[cchNameMax + 1] = "", sz2[cchNameMax + 1] = "";
    void* pvOwner = nullptr;
    const int32_t hrConfigure = contract::WithUser(
        0, [&] { return Slot<ConfigureFn>(pAction, 6)(pAction, &f.callback, sz1, cchNameMax, sz2, cchNameMax); },
        &pvOwner);
    CONTRACT_EXPECT_EQ(Code(hrConfigure), Code(0));
    CONTRACT_EXPECT_EQ(SlotList(f.callback.calls), std::string("6,5"));
    CONTRACT_EXPECT_EQ(Hex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pvOwner))),
        Hex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.callback.hwnd))));
    CONTRACT_EXPECT_EQ(std::string(sz1), std::string("Work"));
    CONTRACT_EXPECT_EQ(std::string(sz2), std::string("Work"));

    // Slot 8: the session from slot 6 alone; the signature goes into the HTML body.
    f.callback.calls.clear();
    CONTRACT_EXPECT_EQ(Code(f.Execute(pAction, "Work")), Code(0));
    CONTRACT_EXPECT_EQ(SlotList(f.callback.calls), std::string("6"));
    CONTRACT_EXPECT_EQ(f.target->html.value_or("(none)"), "<p>x</p>" + c_htmlSeparator + "-- me" + c_lineBreak);

    CONTRACT_EXPECT_EQ(Hex(Slot<CountFn>(pAction, 3)(pAction)), Hex(0));
}

CONTRACT_TEST(AnswersToItsInterfaceIdentifiers)
{
    Fixture f;
    void* const pAction = f.pAction;
    if (!f.Loaded()) return;
    const struct {
        const char* szName;
        const RawGuid* piid;
        int32_t hr;
    } cases[] = {{"{00020E11-0000-0000-C000-000000000046}", &kIidCustomAction, 0},
        {"{00000000-0000-0000-C000-000000000046}", &kIidUnknown, 0},
        {"{00020E11-0000-0000-C000-000000000047}", &kIidCustomActionLastByteOff, kENoInterface}};
    for (const auto& c : cases) {
        void* pv = &f;  // must be overwritten
        const int32_t hr = Slot<QueryInterfaceFn>(pAction, 1)(pAction, c.piid, &pv);
        CONTRACT_EXPECT_EQ(std::string(c.szName) + " " + Code(hr), std::string(c.szName) + " " + Code(c.hr));
        CONTRACT_EXPECT_EQ(
            std::string(c.szName) + (pv == (c.hr == 0 ? pAction : nullptr) ? " right pointer" : " wrong pointer"),
            std::string(c.szName) + " right pointer");
        if (hr == 0) Slot<CountFn>(pAction, 3)(pAction);  // the reference it added
    }
    CONTRACT_EXPECT_EQ(Hex(Slot<CountFn>(pAction, 3)(pAction)), Hex(0));
}

// A call of the log in numbers only: its flags, the tags it named, the interface it was given.
std::string Numbers(const standin::Call& call)
{
    std::string s = call.op + " flags=" + Hex(call.flags);
    if (!call.tags.empty()) {
        s += " tags=";
        for (size_t i = 0; i < call.tags.size(); ++i) s += (i ? "," : "") + Hex(call.tags[i]);
    }
    if (!call.iid.empty()) s += " iid=" + call.iid;
    return s;
}

// The calls as text of one line each, so that a difference shows line by line.
std::string Lines(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& call : calls) text += call + "\n";
    return text;
}

CONTRACT_TEST(PassesThePlatformsNumbers)
{
    Fixture f;
    void* const pAction = f.pAction;
    if (!f.Loaded()) return;
    f.target->rtfSyncReports = true;  // so that PR_RTF_IN_SYNC is written too
    standin::Reset();
    CONTRACT_EXPECT_EQ(Code(f.Execute(pAction, "Work")), Code(0));

    std::vector<std::string> seen;
    for (const standin::Call& call : standin::Calls()) {
        if (call.op.find("Release") != std::string::npos || call.op.find("AddRef") != std::string::npos ||
            call.op.find("Free") != std::string::npos || call.op.find("Alloc") != std::string::npos ||
            call.op.find("ICustomActionCallback") == 0 || call.op == "IStream::Write" ||
            call.op == "GetSystemTimeAsFileTime")
            continue;
        seen.push_back(Numbers(call));
    }
    const std::string kIidMessage = "{00020307-0000-0000-C000-000000000046}";
    const std::string kIidStream = "{0000000C-0000-0000-C000-000000000046}";
    const std::vector<std::string> expected = {
        // the default store: PR_DEFAULT_STORE 0x3400000B, PR_ENTRYID 0x0FFF0102
        "IMAPISession::GetMsgStoresTable flags=0x00000000",
        "HrQueryAllRows flags=0x00000000 tags=0x3400000B,0x0FFF0102,0x3400000B,0x3400000B",
        "IMAPISession::OpenMsgStore flags=0x00000018",           // MAPI_BEST_ACCESS | MAPI_DEFERRED_ERRORS
        "IMsgStore::GetProps flags=0x00000000 tags=0x35E00102",  // PR_IPM_SUBTREE_ENTRYID
        "IMsgStore::OpenEntry flags=0x00000008",                 // MAPI_DEFERRED_ERRORS
        "IMAPIFolder::GetHierarchyTable flags=0x00000008",
        // "Signature" by PR_DISPLAY_NAME_A 0x3001001E
        "HrQueryAllRows flags=0x00000000 tags=0x3001001E,0x0FFF0102,0x3001001E,0x3001001E",
        "IMsgStore::OpenEntry flags=0x00000008",
        // the named set, with PR_CONTENT_COUNT 0x36020003
        "IMAPIFolder::GetHierarchyTable flags=0x00000008",
        "HrQueryAllRows flags=0x00000000 tags=0x3001001E,0x0FFF0102,0x36020003,0x3001001E,0x3001001E",
        "IMsgStore::OpenEntry flags=0x00000008",
        "IMAPIFolder::GetProps flags=0x00000000 tags=0x3001001E,0x0FFF0102,0x36020003",
        "IMAPIFolder::GetContentsTable flags=0x00000008",
        "IMAPITable::SetColumns flags=0x00000000 tags=0x3001001E,0x0FFF0102", "IMAPITable::Restrict flags=0x00000000",
        "IMAPITable::QueryRows flags=0x00000000",
        // both messages for modification (MAPI_MODIFY 1) as IID_IMessage
        "IMAPISession::OpenEntry flags=0x00000001 iid=" + kIidMessage,
        "IMAPISession::OpenEntry flags=0x00000001 iid=" + kIidMessage,
        // the target's PR_BODY_HTML_A 0x1013001E, the signature's PR_BODY_A 0x1000001E, as IID_IStream
        "IMessage::OpenProperty flags=0x00000001 tags=0x1013001E iid=" + kIidStream,
        "IMessage::OpenProperty flags=0x00000001 tags=0x1000001E iid=" + kIidStream,
        "IStream::Seek flags=0x00000002",  // STREAM_SEEK_END
        "IStream::Seek flags=0x00000000",  // STREAM_SEEK_SET
        "IStream::Read flags=0x00000000", "IStream::Read flags=0x00000000",
        "IStream::Commit flags=0x00000000",                     // STGC_DEFAULT
        "RTFSync flags=0x00000003",                             // RTF_SYNC_RTF_CHANGED | RTF_SYNC_BODY_CHANGED
        "IMessage::SetProps flags=0x00000000 tags=0x0E1F000B",  // PR_RTF_IN_SYNC
        "IMessage::SaveChanges flags=0x00000002",               // KEEP_OPEN_READWRITE
    };
    CONTRACT_EXPECT_EQ(Lines(seen), Lines(expected));

    // Restrictions: the default store by RELOP_EQ, names by FL_FULLSTRING | FL_IGNORECASE.
    std::vector<std::string> restrictions;
    for (const standin::Call& call : standin::Calls())
        if (call.op == "HrQueryAllRows") restrictions.push_back(call.detail.substr(call.detail.find("restriction=")));
    const std::vector<std::string> kinds = {
        "restriction=property(EQ,", "restriction=content(0x00010000,", "restriction=content(0x00010000,"};
    for (size_t i = 0; i < restrictions.size(); ++i) restrictions[i] = restrictions[i].substr(0, kinds[i % 3].size());
    CONTRACT_EXPECT_EQ(restrictions, kinds);

    // Reads of at most a chunk.
    std::vector<std::string> reads;
    for (const standin::Call& call : standin::Calls())
        if (call.op == "IStream::Read") reads.push_back(std::to_string(call.rows));
    CONTRACT_EXPECT_EQ(reads, (std::vector<std::string>(2, std::to_string(cbChunk))));

    CONTRACT_EXPECT_EQ(Hex(Slot<CountFn>(pAction, 3)(pAction)), Hex(0));
}

CONTRACT_TEST(ReturnsThePlatformsCodes)
{
    Fixture f;
    void* const pAction = f.pAction;
    if (!f.Loaded()) return;
    // E_INVALIDARG for a missing folder name, before anything is called.
    const int32_t hrNull = Slot<ExecuteFn>(pAction, 8)(
        pAction, &f.callback, nullptr, static_cast<uint32_t>(f.targetId.size()), f.targetId.data());
    CONTRACT_EXPECT_EQ(Code(hrNull), Code(static_cast<int32_t>(0x80070057)));
    CONTRACT_EXPECT_EQ(SlotList(f.callback.calls), std::string());
    // S_FALSE when the store has no "Signature" folder.
    f.world.stores[0]->root.folders.erase(f.world.stores[0]->root.folders.begin());
    CONTRACT_EXPECT_EQ(Code(f.Execute(pAction, "Work")), Code(1));
    CONTRACT_EXPECT_EQ(f.target->html.value_or("(none)"), std::string("<p>x</p>"));
    CONTRACT_EXPECT_EQ(Hex(Slot<CountFn>(pAction, 3)(pAction)), Hex(0));
}

}  // namespace
