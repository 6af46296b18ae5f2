// The stand-in's logon and what a read-only client of the user's store relies on: MAPIInitialize,
// MAPILogonEx and MAPIUninitialize as the platform answers them, PR_ACCESS, folders found at any
// depth, and a call log that shows every object opened and every call that could change the store.
// The platform's numbers are written out here, so that a slip in the stand-in's declarations
// cannot agree with itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapi/MapiHolders.h"
#include "standin/audit.h"
#include "standin/tables.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

// The platform's values.
constexpr ULONG kLogonUi = 0x1, kNewSession = 0x2, kExtended = 0x20, kUseDefault = 0x40, kNoMail = 0x8000;
constexpr HRESULT kLogonFailed = static_cast<HRESULT>(0x80040111);
constexpr HRESULT kUserCancel = static_cast<HRESULT>(0x80040113);
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x8004010F);
constexpr HRESULT kNotInitialized = static_cast<HRESULT>(0x80040605);
constexpr HRESULT kUnknownFlags = static_cast<HRESULT>(0x80040106);
constexpr HRESULT kNoSupport = static_cast<HRESULT>(0x80040102);
constexpr HRESULT kCorruptData = static_cast<HRESULT>(0x8004011B);
constexpr ULONG kPrAccess = 0x0FF40003;
constexpr ULONG kPrDisplayName = 0x3001001E, kPrEntryId = 0x0FFF0102;
constexpr LONG kAccessWritable = 0x1 | 0x2 | 0x4;  // modify, read, delete
constexpr LONG kAccessReadOnly = 0x2;              // read
constexpr LONG kAccessFolder = 0x3F;               // and create subfolders, contents, associated contents

// The calls of the log as one line each: "op object flags=0x..".
std::vector<std::string> LoggedCalls(const std::vector<std::string>& ops)
{
    std::vector<std::string> lines;
    for (const standin::Call& c : standin::Calls()) {
        for (const std::string& op : ops) {
            if (c.op != op) continue;
            char sz[16];
            std::snprintf(sz, sizeof sz, "0x%X", static_cast<unsigned>(c.flags));
            lines.push_back(c.op + " " + c.object + " flags=" + sz);
        }
    }
    return lines;
}

// The names in a row set's first column, "<error>" where the row carries an error value.
std::vector<std::string> Column0(const SRowSet* lpRows)
{
    return FirstColumnText(lpRows, kPrDisplayName);
}

class LogonTest : public testing::Test {
protected:
    void SetUp() override { standin::Reset(); }

    void TearDown() override
    {
        lpSession.Reset();
        if (fExpectClean) {
            std::string why;
            EXPECT_TRUE(standin::AuditClean(&why)) << why;
        }
        standin::Reset();
    }

    // The IPM subtree of the world's first store, through the session's tables as a client finds it.
    void OpenRoot(IMAPISession* lpSess, ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpRoot)
    {
        ComRef<IMAPITable> lpTable;
        ASSERT_HR(S_OK, lpSess->GetMsgStoresTable(0, lpTable.Out()));
        SizedSPropTagArray(1, sptCols) = {1, {kPrEntryId}};
        RowSet rows;
        ASSERT_HR(S_OK,
            HrQueryAllRows(
                lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), nullptr, nullptr, 0, rows.Out()));
        ASSERT_LE(1u, rows->cRows);
        const SBinary& eid = rows->aRow[0].lpProps[0].Value.bin;
        ASSERT_HR(
            S_OK, lpSess->OpenMsgStore(0, eid.cb, reinterpret_cast<LPENTRYID>(eid.lpb), nullptr, 0, lpStore.Out()));
        SizedSPropTagArray(1, sptSubtree) = {1, {0x35E00102}};
        ULONG cValues = 0;
        MapiBuf<SPropValue> props;
        ASSERT_HR(S_OK, lpStore->GetProps(reinterpret_cast<LPSPropTagArray>(&sptSubtree), 0, &cValues, props.Out()));
        ULONG ulType = 0;
        ASSERT_HR(S_OK,
            lpStore->OpenEntry(props->Value.bin.cb, reinterpret_cast<LPENTRYID>(props->Value.bin.lpb), nullptr, 0,
                &ulType, AsUnknownOut(lpRoot)));
    }

    // The first subfolder of lpParent whose name is szName in any letter case, from its hierarchy
    // table (ulFlags 1: at any depth), as the action looks one up.
    void FindFolder(IMAPIFolder* lpParent, const char* szName, ULONG ulFlags, std::vector<std::string>& found,
        ComRef<IMAPIFolder>* lpFirst = nullptr)
    {
        ComRef<IMAPITable> lpTable;
        ASSERT_HR(S_OK, lpParent->GetHierarchyTable(ulFlags, lpTable.Out()));
        SPropValue pv{};
        pv.ulPropTag = kPrDisplayName;
        pv.Value.lpszA = const_cast<LPSTR>(szName);
        SRestriction res{};
        res.rt = RES_CONTENT;
        res.res.resContent = {0x00010000, kPrDisplayName, &pv};  // FL_FULLSTRING | FL_IGNORECASE
        SizedSPropTagArray(2, sptCols) = {2, {kPrDisplayName, kPrEntryId}};
        RowSet rows;
        ASSERT_HR(S_OK,
            HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), &res, nullptr, 0, rows.Out()));
        found = Column0(rows.Get());
        if (!lpFirst || rows->cRows == 0) return;
        const SBinary& eid = rows->aRow[0].lpProps[1].Value.bin;
        ULONG ulType = 0;
        ASSERT_HR(S_OK,
            lpParent->OpenEntry(
                eid.cb, reinterpret_cast<LPENTRYID>(eid.lpb), nullptr, 0, &ulType, AsUnknownOut(*lpFirst)));
    }

    standin::World world;
    ComRef<IMAPISession> lpSession;
    bool fExpectClean = true;
};

// What a logon answers, by how MAPI was started, what the system is told to answer and what the
// caller asks.
struct LogonCase {
    const char* szName;
    bool fInitialize;
    HRESULT hrInitFault;  // the system's answer to MAPIInitialize (S_OK: none)
    bool fUninitialize;   // MAPIUninitialize before the logon
    HRESULT hrLogonFault;
    ULONG ulFlags;
    const char* szProfile;
    HRESULT hrInit;  // what MAPIInitialize returns
    HRESULT hrLogon;
    const char* szDetail;  // the logon's entry in the log
};
PRINT_CASE_AS(LogonCase, szName)

struct LogonCaseTest : LogonTest, testing::WithParamInterface<LogonCase> {};

TEST_P(LogonCaseTest, AnswersAsThePlatform)
{
    const LogonCase& c = GetParam();
    world.AddStore("Mailbox");
    if (c.hrInitFault != S_OK) standin::FailNextInitialize(c.hrInitFault);
    if (c.hrLogonFault != S_OK) standin::FailNextLogon(c.hrLogonFault);
    if (c.fInitialize) {
        EXPECT_HR(c.hrInit, MAPIInitialize(nullptr));
    }
    if (c.fUninitialize) MAPIUninitialize();
    LPMAPISESSION lpRaw = reinterpret_cast<LPMAPISESSION>(&lpRaw);  // must come back null on failure
    EXPECT_HR(c.hrLogon, MAPILogonEx(0x1234, const_cast<LPTSTR>(c.szProfile), nullptr, c.ulFlags, &lpRaw));
    *lpSession.Out() = lpRaw;
    const standin::Call& logon = LastCall("MAPILogonEx");
    EXPECT_EQ(c.ulFlags, logon.flags);
    EXPECT_EQ(c.szDetail, logon.detail);
    EXPECT_HR(c.hrLogon, logon.hr);
    if (FAILED(c.hrLogon)) {
        EXPECT_EQ(nullptr, lpRaw);
    } else {
        // A session over the world: its stores table lists the world's store.
        ASSERT_NE(nullptr, lpRaw);
        ComRef<IMAPITable> lpTable;
        ASSERT_HR(S_OK, lpSession->GetMsgStoresTable(0, lpTable.Out()));
        SizedSPropTagArray(1, sptCols) = {1, {kPrDisplayName}};
        RowSet rows;
        ASSERT_HR(S_OK,
            HrQueryAllRows(
                lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), nullptr, nullptr, 0, rows.Out()));
        EXPECT_EQ(std::vector<std::string>{"Mailbox"}, Column0(rows.Get()));
        EXPECT_HR(S_OK, lpSession->Logoff(0, 0, 0));
        EXPECT_EQ("IMAPISession::Logoff", standin::Calls().back().op);
    }
    if (c.fInitialize && SUCCEEDED(c.hrInit) && !c.fUninitialize) MAPIUninitialize();
}

constexpr ULONG kDefaultFlags = kExtended | kNoMail | kUseDefault | kLogonUi;
constexpr ULONG kNamedFlags = kExtended | kNoMail;

INSTANTIATE_TEST_SUITE_P(Cases, LogonCaseTest,
    testing::Values(LogonCase{"DefaultProfile", true, S_OK, false, S_OK, kDefaultFlags, nullptr, S_OK, S_OK,
                        "profile=null password=null ui=4660"},
        LogonCase{"NamedProfile", true, S_OK, false, S_OK, kNamedFlags, "Outlook", S_OK, S_OK,
            "profile=\"Outlook\" password=null ui=4660"},
        LogonCase{"NewSessionWithDefault", true, S_OK, false, S_OK, kExtended | kNewSession | kUseDefault, nullptr,
            S_OK, S_OK, "profile=null password=null ui=4660"},
        // No name, and neither the default nor the user's choice allowed: no profile to log on to.
        LogonCase{"NoProfileNamed", true, S_OK, false, S_OK, kNamedFlags, nullptr, S_OK, kLogonFailed,
            "profile=null password=null ui=4660"},
        LogonCase{"EmptyProfileName", true, S_OK, false, S_OK, kNamedFlags, "", S_OK, kLogonFailed,
            "profile=\"\" password=null ui=4660"},
        LogonCase{"NotInitialized", false, S_OK, false, S_OK, kDefaultFlags, nullptr, S_OK, kNotInitialized,
            "profile=null password=null ui=4660"},
        LogonCase{"AfterUninitialize", true, S_OK, true, S_OK, kDefaultFlags, nullptr, S_OK, kNotInitialized,
            "profile=null password=null ui=4660"},
        // MAPI that does not start (as without a MAPI installed): no logon either.
        LogonCase{"InitializeFails", true, static_cast<HRESULT>(0x80004005), false, S_OK, kDefaultFlags, nullptr,
            static_cast<HRESULT>(0x80004005), kNotInitialized, "profile=null password=null ui=4660"},
        LogonCase{"Refused", true, S_OK, false, kLogonFailed, kDefaultFlags, nullptr, S_OK, kLogonFailed,
            "profile=null password=null ui=4660"},
        LogonCase{"Cancelled", true, S_OK, false, kUserCancel, kDefaultFlags, nullptr, S_OK, kUserCancel,
            "profile=null password=null ui=4660"},
        LogonCase{"NoSuchProfile", true, S_OK, false, kNotFound, kNamedFlags, "Nobody", S_OK, kNotFound,
            "profile=\"Nobody\" password=null ui=4660"},
        LogonCase{"UnknownFlag", true, S_OK, false, S_OK, kDefaultFlags | 0x4, nullptr, S_OK, kUnknownFlags,
            "profile=null password=null ui=4660"}),
    testing::PrintToStringParamName());

// The system's answer applies to the next call only; the logon after it goes through. A password
// is never logged, only that one was given.
TEST_F(LogonTest, AFaultedLogonFailsOnce)
{
    world.AddStore("Mailbox");
    ASSERT_HR(S_OK, MAPIInitialize(nullptr));
    standin::FailNextLogon(kUserCancel);
    EXPECT_HR(kUserCancel, MAPILogonEx(0, nullptr, nullptr, kDefaultFlags, lpSession.Out()));
    EXPECT_HR(
        S_OK, MAPILogonEx(0, const_cast<LPTSTR>("Work"), const_cast<LPTSTR>("secret"), kNamedFlags, lpSession.Out()));
    EXPECT_NE(nullptr, lpSession.Get());
    EXPECT_EQ("profile=\"Work\" password=given ui=0", LastCall("MAPILogonEx").detail);
    lpSession.Reset();
    MAPIUninitialize();
    standin::FailNextInitialize(kNotFound);
    EXPECT_HR(kNotFound, MAPIInitialize(nullptr));
    MAPIINIT_0 init{0, 0x1};  // MAPI_INIT_VERSION, MAPI_MULTITHREAD_NOTIFICATIONS
    EXPECT_HR(S_OK, MAPIInitialize(&init));
    EXPECT_EQ(0x1u, LastCall("MAPIInitialize").flags);
    EXPECT_EQ("version=0", LastCall("MAPIInitialize").detail);
    MAPIUninitialize();
}

// A logon opens the newest world still alive; when it goes, the one before it again.
TEST_F(LogonTest, LogonOpensTheNewestWorld)
{
    world.AddStore("Older");
    ASSERT_HR(S_OK, MAPIInitialize(nullptr));
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    {
        standin::World newer;
        newer.AddStore("Newer");
        ComRef<IMAPISession> lpNewer;
        ASSERT_HR(S_OK, MAPILogonEx(0, nullptr, nullptr, kDefaultFlags, lpNewer.Out()));
        OpenRoot(lpNewer.Get(), lpStore, lpRoot);
        EXPECT_EQ("IMsgStore", standin::HeldObjects().at(1).iface);
        EXPECT_EQ("store:Newer", standin::HeldObjects().at(1).name);
    }
    lpRoot.Reset();
    lpStore.Reset();
    ASSERT_HR(S_OK, MAPILogonEx(0, nullptr, nullptr, kDefaultFlags, lpSession.Out()));
    OpenRoot(lpSession.Get(), lpStore, lpRoot);
    EXPECT_EQ("store:Older", standin::HeldObjects().at(1).name);
    lpRoot.Reset();
    lpStore.Reset();
    lpSession.Reset();
    MAPIUninitialize();
}

// One MAPIUninitialize too many is the caller's fault, and the audit says so.
TEST_F(LogonTest, UninitializeWithoutInitializeIsAProblem)
{
    fExpectClean = false;
    standin::FailNextInitialize(kLogonFailed);
    EXPECT_HR(kLogonFailed, MAPIInitialize(nullptr));
    MAPIUninitialize();
    EXPECT_EQ(
        std::vector<std::string>{"MAPIUninitialize without a MAPIInitialize that succeeded"}, standin::Problems());
}

// PR_ACCESS: what the user may do with each message, in the contents table and from the message
// itself, and with a folder; the table's documented ways hold for the new column too: a batch
// shorter than asked, and an error value in place of a cell.
TEST_F(LogonTest, AccessTellsWhatTheUserMayDo)
{
    standin::Folder& root = world.AddStore("Mailbox").root;
    standin::Folder& set = root.AddFolder("Signature").AddFolder("Work");
    set.AddMessage("Kind regards", std::string("Regards"));
    set.AddMessage("Locked", std::string("Locked")).readOnly = true;
    set.AddMessage("Third", std::string("3"));
    standin::PageRows("table:contents(Work)", 1);
    standin::ErrorCell("table:contents(Work)", kPrAccess, kCorruptData, 2);
    ASSERT_HR(S_OK, MAPIInitialize(nullptr));
    ASSERT_HR(S_OK, MAPILogonEx(0, nullptr, nullptr, kDefaultFlags, lpSession.Out()));
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot, lpSignature, lpSet;
    OpenRoot(lpSession.Get(), lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);
    std::vector<std::string> found;
    FindFolder(lpRoot.Get(), "signature", 0, found, &lpSignature);
    ASSERT_TRUE(lpSignature);
    FindFolder(lpSignature.Get(), "work", 0, found, &lpSet);
    ASSERT_TRUE(lpSet);

    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, lpSet->GetContentsTable(0, lpTable.Out()));
    SizedSPropTagArray(3, sptCols) = {3, {kPrDisplayName, kPrAccess, kPrEntryId}};
    ASSERT_HR(S_OK, lpTable->SetColumns(reinterpret_cast<LPSPropTagArray>(&sptCols), 0));
    std::vector<std::string> rows;
    std::vector<std::vector<BYTE>> ids;
    for (;;) {
        RowSet batch;
        ASSERT_HR(S_OK, lpTable->QueryRows(50, 0, batch.Out()));
        if (batch->cRows == 0) break;
        EXPECT_EQ(1u, batch->cRows) << "the table pages one row at a time";
        const SPropValue* pv = batch->aRow[0].lpProps;
        char sz[32];
        if (pv[1].ulPropTag == kPrAccess)
            std::snprintf(sz, sizeof sz, "%ld", static_cast<long>(pv[1].Value.l));
        else
            std::snprintf(sz, sizeof sz, "tag 0x%08X err 0x%08X", static_cast<unsigned>(pv[1].ulPropTag),
                static_cast<unsigned>(pv[1].Value.err));
        rows.push_back(std::string(pv[0].Value.lpszA) + ": " + sz);
        ids.emplace_back(pv[2].Value.bin.lpb, pv[2].Value.bin.lpb + pv[2].Value.bin.cb);
    }
    EXPECT_EQ(Lines({"Kind regards: 7", "Locked: 2", "Third: tag 0x0FF4000A err 0x8004011B"}), Lines(rows));

    // From the messages themselves, opened for reading only: what the user may do, not how the
    // message was opened.
    std::vector<LONG> access;
    for (const std::vector<BYTE>& id : ids) {
        ComRef<IMessage> lpMessage;
        ULONG ulType = 0;
        ASSERT_HR(S_OK,
            lpSet->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<LPENTRYID>(const_cast<BYTE*>(id.data())),
                nullptr, 0, &ulType, AsUnknownOut(lpMessage)));
        SizedSPropTagArray(1, sptAccess) = {1, {kPrAccess}};
        ULONG cValues = 0;
        MapiBuf<SPropValue> props;
        ASSERT_HR(S_OK, lpMessage->GetProps(reinterpret_cast<LPSPropTagArray>(&sptAccess), 0, &cValues, props.Out()));
        ASSERT_EQ(kPrAccess, props->ulPropTag);
        access.push_back(props->Value.l);
    }
    EXPECT_EQ((std::vector<LONG>{kAccessWritable, kAccessReadOnly, kAccessWritable}), access);

    // A folder: in its parent's hierarchy table and from the folder.
    ASSERT_HR(S_OK, lpSignature->GetHierarchyTable(0, lpTable.Out()));
    SizedSPropTagArray(1, sptFolder) = {1, {kPrAccess}};
    RowSet folderRows;
    ASSERT_HR(S_OK,
        HrQueryAllRows(
            lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptFolder), nullptr, nullptr, 0, folderRows.Out()));
    ASSERT_EQ(1u, folderRows->cRows);
    EXPECT_EQ(kPrAccess, folderRows->aRow[0].lpProps[0].ulPropTag);
    EXPECT_EQ(kAccessFolder, folderRows->aRow[0].lpProps[0].Value.l);
    ULONG cValues = 0;
    MapiBuf<SPropValue> props;
    ASSERT_HR(S_OK, lpSet->GetProps(reinterpret_cast<LPSPropTagArray>(&sptFolder), 0, &cValues, props.Out()));
    EXPECT_EQ(kAccessFolder, props->Value.l);

    lpTable.Reset();
    lpSet.Reset();
    lpSignature.Reset();
    lpRoot.Reset();
    lpStore.Reset();
    lpSession.Reset();
    MAPIUninitialize();
}

// A "Signature" folder anywhere in the store: held at any depth, found in its parent's hierarchy
// table, and all of them at once in the table of every depth (CONVENIENT_DEPTH); its sets in its own.
TEST_F(LogonTest, FoldersAreFoundAtAnyDepth)
{
    standin::Folder& root = world.AddStore("Mailbox").root;
    root.AddFolder("Signature").AddFolder("Top set");
    standin::Folder& inbox = root.AddFolder("Inbox");
    inbox.AddFolder("SIGNATURE").AddFolder("Inbox set");
    inbox.AddFolder("Archive").AddFolder("2023").AddFolder("signature");
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot, lpInbox, lpFound;
    *lpSession.Out() = world.OpenSession();
    OpenRoot(lpSession.Get(), lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);
    std::vector<std::string> found;
    FindFolder(lpRoot.Get(), "Inbox", 0, found, &lpInbox);
    ASSERT_TRUE(lpInbox);
    FindFolder(lpInbox.Get(), "Signature", 0, found, &lpFound);
    EXPECT_EQ(std::vector<std::string>{"SIGNATURE"}, found);
    ASSERT_TRUE(lpFound);
    std::vector<std::string> sets;
    FindFolder(lpFound.Get(), "inbox set", 0, sets);
    EXPECT_EQ(std::vector<std::string>{"Inbox set"}, sets);
    FindFolder(lpRoot.Get(), "Signature", 0x1, found);
    EXPECT_EQ((std::vector<std::string>{"Signature", "SIGNATURE", "signature"}), found);
}

// The log shows every object opened, with the flags it was opened with, and every call that could
// change the store, whether the stand-in does it or refuses it, with its flags.
TEST_F(LogonTest, LogShowsEveryOpenAndEveryChange)
{
    standin::Folder& root = world.AddStore("Mailbox").root;
    standin::Message& message = root.AddMessage("Note", std::string("body"));
    ASSERT_HR(S_OK, MAPIInitialize(nullptr));
    ASSERT_HR(S_OK, MAPILogonEx(0, nullptr, nullptr, kDefaultFlags, lpSession.Out()));
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    OpenRoot(lpSession.Get(), lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);
    std::vector<BYTE> id = world.EntryIdOf(message);
    ULONG ulType = 0;
    ComRef<IMessage> lpMessage, lpAgain;
    ASSERT_HR(S_OK,
        lpSession->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<LPENTRYID>(id.data()), nullptr, 0x1,
            &ulType, AsUnknownOut(lpMessage)));
    ASSERT_HR(S_OK,
        lpRoot->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<LPENTRYID>(id.data()), nullptr, 0x10, &ulType,
            AsUnknownOut(lpAgain)));
    ComRef<IStream> lpStream;
    ASSERT_HR(S_OK, lpMessage->OpenProperty(0x1000001E, &IID_IStream, 0x1, 0x1, AsUnknownOut(lpStream)));
    EXPECT_EQ("PR_BODY_A IID_IStream STGM_WRITE", LastCall("IMessage::OpenProperty").detail);

    // What could change the store, each with flags of its own to tell them apart.
    SPropValue pv{};
    pv.ulPropTag = 0x0E1F000B;  // PR_RTF_IN_SYNC
    EXPECT_HR(S_OK, lpStream->Write("x", 1, nullptr));
    EXPECT_HR(S_OK, lpStream->Commit(0));
    EXPECT_HR(S_OK, lpMessage->SetProps(1, &pv, nullptr));
    EXPECT_HR(S_OK, lpMessage->SaveChanges(0x2));
    EXPECT_HR(kNoSupport, lpMessage->CopyTo(0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0x3, nullptr));
    EXPECT_HR(kNoSupport, lpMessage->DeleteProps(nullptr, nullptr));
    EXPECT_HR(kNoSupport, lpRoot->SetProps(1, &pv, nullptr));
    EXPECT_HR(kNoSupport, lpRoot->SaveChanges(0x4));
    EXPECT_HR(kNoSupport, lpRoot->CreateFolder(1, const_cast<LPTSTR>("New"), nullptr, nullptr, 0x5, nullptr));
    EXPECT_HR(kNoSupport, lpRoot->CreateMessage(nullptr, 0x6, nullptr));
    EXPECT_HR(kNoSupport, lpRoot->DeleteMessages(nullptr, 0, nullptr, 0x7));
    EXPECT_HR(kNoSupport, lpRoot->CopyMessages(nullptr, nullptr, nullptr, 0, nullptr, 0x8));
    EXPECT_HR(kNoSupport, lpRoot->DeleteFolder(0, nullptr, 0, nullptr, 0x9));
    EXPECT_HR(kNoSupport, lpRoot->EmptyFolder(0, nullptr, 0xA));
    EXPECT_HR(kNoSupport, lpStore->SetProps(1, &pv, nullptr));
    EXPECT_HR(kNoSupport, lpAgain->OpenAttach(0, nullptr, 0xB, nullptr));
    lpStream.Reset();
    lpAgain.Reset();
    lpMessage.Reset();
    lpRoot.Reset();
    lpStore.Reset();
    lpSession.Reset();
    MAPIUninitialize();

    const std::vector<std::string> expected = {"MAPILogonEx  flags=0x8061",
        "IMAPISession::OpenMsgStore session flags=0x0", "IMsgStore::OpenEntry store:Mailbox flags=0x0",
        "IMAPISession::OpenEntry session flags=0x1", "IMAPIFolder::OpenEntry folder:IPM_SUBTREE flags=0x10",
        "IMessage::OpenProperty message:Note flags=0x1", "IStream::Write stream:PR_BODY_A(Note) flags=0x0",
        "IStream::Commit stream:PR_BODY_A(Note) flags=0x0", "IMessage::SetProps message:Note flags=0x0",
        "IMessage::SaveChanges message:Note flags=0x2", "IMessage::CopyTo message:Note flags=0x3",
        "IMessage::DeleteProps message:Note flags=0x0", "IMAPIFolder::SetProps folder:IPM_SUBTREE flags=0x0",
        "IMAPIFolder::SaveChanges folder:IPM_SUBTREE flags=0x4",
        "IMAPIFolder::CreateFolder folder:IPM_SUBTREE flags=0x5",
        "IMAPIFolder::CreateMessage folder:IPM_SUBTREE flags=0x6",
        "IMAPIFolder::DeleteMessages folder:IPM_SUBTREE flags=0x7",
        "IMAPIFolder::CopyMessages folder:IPM_SUBTREE flags=0x8",
        "IMAPIFolder::DeleteFolder folder:IPM_SUBTREE flags=0x9",
        "IMAPIFolder::EmptyFolder folder:IPM_SUBTREE flags=0xA", "IMsgStore::SetProps store:Mailbox flags=0x0",
        "IMessage::OpenAttach message:Note flags=0xB"};
    EXPECT_EQ(Lines(expected),
        Lines(LoggedCalls({"MAPILogonEx", "IMAPISession::OpenMsgStore", "IMsgStore::OpenEntry",
            "IMAPISession::OpenEntry", "IMAPIFolder::OpenEntry", "IMessage::OpenProperty", "IStream::Write",
            "IStream::Commit", "IMessage::SetProps", "IMessage::SaveChanges", "IMessage::CopyTo",
            "IMessage::DeleteProps", "IMAPIFolder::SetProps", "IMAPIFolder::SaveChanges", "IMAPIFolder::CreateFolder",
            "IMAPIFolder::CreateMessage", "IMAPIFolder::DeleteMessages", "IMAPIFolder::CopyMessages",
            "IMAPIFolder::DeleteFolder", "IMAPIFolder::EmptyFolder", "IMsgStore::SetProps", "IMessage::OpenAttach"})));
}

}  // namespace
