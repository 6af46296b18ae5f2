// autosig-check's walk of a MAPI store (lint/MapiCheck.h) against a world built here: the lines it
// says for each kind of finding, named by folder path and subject; that it only reads (no object
// opened for modification, no call that could change the store); tables that page or carry error
// values; and every logon that does not happen. The lines and the platform's numbers are written
// out here, so that a slip in the findings' words or the stand-in's declarations cannot agree with
// itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HrNames.h"
#include "lint/MapiCheck.h"
#include "standin/audit.h"
#include "standin/tables.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

// These literals are larger than the greatest positive HRESULT, so the casts turn them into the
// negative values that failure codes have.
constexpr HRESULT kLogonFailed = static_cast<HRESULT>(0x80040111);
constexpr HRESULT kUserCancel = static_cast<HRESULT>(0x80040113);
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x8004010F);
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000E);
// In a property tag the high 16 bits identify the property and the low 16 give its type: 0x001E is
// an 8-bit string, 0x0102 binary, 0x0003 a 32-bit integer.
constexpr ULONG kPrDisplayName = 0x3001001E, kPrEntryId = 0x0FFF0102, kPrAccess = 0x0FF40003;
// Used together as a mask in OnlyReads: a call that carries either bit asks for more than reading.
constexpr ULONG kModify = 0x1, kBestAccess = 0x10;

// Handed to CheckMapiStore as its way of putting an HRESULT into words, so the symbolic names in
// the expected lines come through here.
std::string Name(HRESULT hr)
{
    return host::HrName(hr);
}

// A null profile asks for the default one. The pointer is passed on as it is, so the string behind
// it must outlive the call.
lint::MapiCheckResult RunCheck(const std::string* profile = nullptr)
{
    // The entry points are given by position, so their order here must match the members of
    // MapiFunctions.
    const lint::MapiFunctions mapi{MAPIInitialize, MAPILogonEx, MAPIUninitialize, MAPIFreeBuffer};
    return lint::CheckMapiStore(mapi, profile, Name);
}

// The store of the tests: "Mailbox", its IPM subtree holding an Inbox with a message and
// "Signature" with one set, "Sales", of one signature, "Kind regards".
struct MailStore {
    // Members are initialized in the order they are declared, and each reference below comes from
    // one above it, so this order must be kept. The references are held while further folders and
    // messages are added beside them, which needs containers that leave their elements in place.
    standin::World world;
    standin::Store& store = world.AddStore("Mailbox");
    standin::Folder& inbox = store.root.AddFolder("Inbox");
    standin::Folder& signature = store.root.AddFolder("Signature");
    standin::Folder& sales = signature.AddFolder("Sales");
    standin::Message& kind = sales.AddMessage("Kind regards", std::string("Best regards,\r\nAlex\r\n"));
    // This body runs after the members are set, so inbox is already bound. Inbox is added before
    // Signature, which makes Signature row 1 of the subtree's hierarchy table; the
    // SignatureUnnamed case below counts on that.
    MailStore() { inbox.AddMessage("Hello", std::string("Hi\r\n")); }
};

// One change to the store of MailStore and what check then says. Notes alone leave the exit code
// at 0 although there are lines; a finding makes it 1.
struct FindingCase {
    const char* szName;
    // Runs on a fresh MailStore before the check, so a case spells out just its difference from a
    // store without findings.
    std::function<void(MailStore&)> setup;
    int exitCode;
    // The number of lines counts too: an empty list means that nothing at all may be said.
    std::vector<std::string> starts;  // each line check says, by its start, in order
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FindingCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const FindingCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Whether lines are, one by one, the lines that starts begin.
testing::AssertionResult LinesStartWith(const std::vector<std::string>& lines, const std::vector<std::string>& starts)
{
    // The sizes are compared first, which keeps starts[i] in range in the loop below.
    bool fSame = lines.size() == starts.size();
    // compare looks at no more than the length of the start, so whatever follows it in the line is
    // free. A line shorter than its start compares unequal, and an empty start would match any
    // line.
    for (size_t i = 0; fSame && i < lines.size(); ++i) fSame = lines[i].compare(0, starts[i].size(), starts[i]) == 0;
    if (fSame) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected lines starting:\n" << Lines(starts) << "got:\n" << Lines(lines);
}

class MapiCheckTest : public testing::Test {
protected:
    void SetUp() override { standin::Reset(); }
    void TearDown() override
    {
        std::string why;
        // The audit needs the log of the test and so comes before the reset. By now the test body
        // has ended and its local MailStore is gone.
        EXPECT_TRUE(standin::AuditClean(&why)) << why;
        standin::Reset();
    }
};

class MapiCheckFindings : public MapiCheckTest, public testing::WithParamInterface<FindingCase> {};

TEST_P(MapiCheckFindings, SaysEachByPlace)
{
    MailStore s;
    GetParam().setup(s);
    const lint::MapiCheckResult result = RunCheck();
    // error is for a check that never reached the store. Findings go into lines, even the one
    // about a missing default store, so error stays empty for each case here.
    EXPECT_EQ("", result.error);
    EXPECT_EQ(GetParam().exitCode, result.exitCode);
    EXPECT_TRUE(LinesStartWith(result.lines, GetParam().starts));
}

// One character more than the 259 that can be chosen, the shortest name that gives the finding.
const std::string n260(260, 'N');

INSTANTIATE_TEST_SUITE_P(Cases, MapiCheckFindings,
    testing::Values(FindingCase{"Clean", [](MailStore&) {}, 0, {}},
        FindingCase{"NoSignatureFolder", [](MailStore& s) { s.signature.name = "Signatures"; }, 1,
            {"Mailbox: no \"Signature\" folder at the top of the store: no rule can be set up; create Signature with "
             "one folder per set of signatures"}},
        FindingCase{"SecondSignatureFolder",
            [](MailStore& s) { s.store.root.AddFolder("SIGNATURE").AddFolder("X").AddMessage("a", std::string("x")); },
            1, {"SIGNATURE: a second \"Signature\" folder; only Signature is ever used: merge the two"}},
        FindingCase{"NoSets", [](MailStore& s) { s.signature.folders.clear(); }, 1,
            {"Signature: no signature sets: the dialog's list is empty; add one folder per set of signatures"}},
        FindingCase{"EmptySet", [](MailStore& s) { s.signature.AddFolder("Empty"); }, 1,
            {"Signature/Empty: an empty set: firing on it appends nothing; add signatures (messages with a "
             "plain-text body)"}},
        FindingCase{"WithoutPlainBody",
            [](MailStore& s) { s.sales.AddMessage("Web", std::nullopt, std::string("<p>Alex</p>")); }, 1,
            {"Signature/Sales/Web: a signature without a plain-text body; a fire that picks it appends nothing and "
             "fails with MAPI_E_NOT_FOUND"}},
        FindingCase{"EmptySignature", [](MailStore& s) { s.kind.body = ""; }, 1,
            {"Signature/Sales/Kind regards: an empty signature: a fire that picks it appends only the separator "
             "line"}},
        FindingCase{"NearMarker", [](MailStore& s) { s.kind.body = "<Html><b>Alex</b>\n</Html>"; }, 1,
            {"Signature/Sales/Kind regards: looks like HTML but holds neither <html> nor <HTML> in its first 200 "
             "bytes"}},
        FindingCase{"MarkerPastTheFirstRead",
            [](MailStore& s) { s.kind.body = "<!doctype html>" + std::string(180, ' ') + "<html>Alex"; }, 1,
            {"Signature/Sales/Kind regards: looks like HTML but holds neither"}},
        FindingCase{"HtmlNote", [](MailStore& s) { s.kind.body = std::string(194, ' ') + "<HTML>Alex"; }, 0,
            {"Signature/Sales/Kind regards: note: an HTML signature (<html> or <HTML> in its first 200 bytes)"}},
        FindingCase{"MarkupNote", [](MailStore& s) { s.kind.body = "Alex <sales@example.org>"; }, 0,
            {"Signature/Sales/Kind regards: note: plain text that an HTML view takes for markup (\"<s\" at byte 5)"}},
        FindingCase{"EntityNote", [](MailStore& s) { s.kind.body = "Fish &chips"; }, 0,
            {"Signature/Sales/Kind regards: note: plain text that an HTML view takes for markup (\"&c\" at byte 5)"}},
        FindingCase{"Utf8Mark",
            [](MailStore& s) {
                // The literal is split because a hex escape takes in every hex digit that follows:
                // joined, \xBF would swallow the A of Alex.
                s.kind.body = "\xEF\xBB\xBF"
                              "Alex";
            },
            1, {"Signature/Sales/Kind regards: starts with a UTF-8 byte order mark (EF BB BF)"}},
        FindingCase{"Utf16Mark",
            [](MailStore& s) {
                // Split for the same reason, as \xFE would take in the A. The length is given
                // because a string built from a bare literal ends at its first zero byte; here the
                // 6 bytes are the mark and two 16-bit characters. Utf16Zeros below gives its 8 for
                // the same cause.
                s.kind.body = std::string("\xFF\xFE"
                                          "A\0l\0",
                    6);
            },
            1, {"Signature/Sales/Kind regards: is UTF-16 text (a byte order mark FF FE)"}},
        FindingCase{"Utf16Zeros", [](MailStore& s) { s.kind.body = std::string("\0A\0l\0e\0x", 8); }, 1,
            {"Signature/Sales/Kind regards: is UTF-16 text (a zero byte at every other position)"}},
        FindingCase{"LongSetName", [](MailStore& s) { s.signature.AddFolder(n260).AddMessage("a", std::string("x")); },
            1, {"Signature/" + n260 + ": the set's name has 260 characters; at most 259 can be chosen"}},
        FindingCase{"SetsDifferingInCase",
            [](MailStore& s) { s.signature.AddFolder("SALES").AddMessage("b", std::string("x")); }, 1,
            {"Signature/SALES: a signature set whose name differs from Signature/Sales only in letter case; only "
             "Signature/Sales is ever used: rename one"}},
        FindingCase{"FolderInsideSet", [](MailStore& s) { s.sales.AddFolder("Old").AddMessage("b", std::string("x")); },
            1,
            {"Signature/Sales/Old: a folder inside a set is never used; move its signatures up into the set",
                "Signature/Sales/Old/b: a message in a folder inside a set is never used; move it up into the set"}},
        FindingCase{"MessageInSignature", [](MailStore& s) { s.signature.AddMessage("Loose", std::string("x")); }, 1,
            {"Signature/Loose: a message directly in the Signature folder is never used; move it into a set"}},
        FindingCase{"ReadOnlySignature", [](MailStore& s) { s.kind.readOnly = true; }, 1,
            {"Signature/Sales/Kind regards: read-only: the action opens signatures for modification, so a fire that "
             "picks it fails with E_ACCESSDENIED; get the right to modify it, or copy it into a set of your own"}},
        FindingCase{"UnreadableSignature", [](MailStore& s) { s.kind.load = [](standin::Message&) { return false; }; },
            1, {"Signature/Sales/Kind regards: cannot be read (E_FAIL): a fire that picks it fails"}},
        FindingCase{"SignatureBelowInbox",
            [](MailStore& s) { s.inbox.AddFolder("Signature").AddFolder("Work").AddMessage("a", std::string("x")); }, 1,
            {"Inbox/Signature: a \"Signature\" folder below the top of the store is never used; move its sets into "
             "the \"Signature\" folder at the top (create it there if there is none)"}},
        FindingCase{"SignatureDeepBelowInboxAndNoneAtTop",
            [](MailStore& s) {
                // Renaming the top folder leaves none that matches, which gives the first of the
                // two lines; the stray folder comes second.
                s.signature.name = "Old";
                // In lower case and two levels below the top, so this also shows that the search
                // for strays ignores case and goes deeper than the children of Inbox.
                s.inbox.AddFolder("Archive").AddFolder("signature");
            },
            1,
            {"Mailbox: no \"Signature\" folder at the top of the store",
                "Inbox/Archive/signature: a \"Signature\" folder below the top of the store is never used"}},
        FindingCase{"NoDefaultStore", [](MailStore& s) { s.store.isDefault = false; }, 1,
            {"the mail profile: no default message store: no rule can be set up"}}));

// The draw reaches positions 1 to 32768 of a set: that many is fine, one more is a finding.
TEST_F(MapiCheckTest, TooManySignaturesPastTheDrawsReach)
{
    MailStore s;
    standin::SetRecording(false);  // 32768 opens: the log and the audit are not what this looks at
    // Starts at 1 because the set already holds "Kind regards": 32767 more make 32768, the largest
    // number without a finding.
    for (int i = 1; i < 32768; ++i) s.sales.AddMessage("s" + std::to_string(i), std::string("x"));
    lint::MapiCheckResult result = RunCheck();
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ("", Lines(result.lines));
    // The second run checks the same store with its 32769th signature, so nothing but the count
    // differs between exit 0 and exit 1.
    s.sales.AddMessage("one more", std::string("x"));
    result = RunCheck();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ("Signature/Sales: 32769 signatures; only the first 32768 are ever chosen: split the set\n",
        Lines(result.lines));
}

// A store with a bit of everything, read whole.
void Everything(MailStore& s)
{
    // The additions give eight lines in all: Web has no plain body, Letter is an HTML note, Locked
    // is read-only, Old and the message in it give one each, Cheers is a markup note, Empty is an
    // empty set, and the folder in Inbox is a stray. "Kind regards" stays as it was and adds none.
    s.sales.AddMessage("Web", std::nullopt, std::string("<p>x</p>"));
    s.sales.AddMessage("Letter", std::string("<html>Alex</html>"));
    s.sales.AddMessage("Locked", std::string("Alex")).readOnly = true;
    s.sales.AddFolder("Old").AddMessage("b", std::string("x"));
    s.signature.AddFolder("Private").AddMessage("Cheers", std::string("Cheers <a@b.example>"));
    s.signature.AddFolder("Empty");
    s.inbox.AddFolder("Signature");
}

// Read-only: no object opened with MAPI_MODIFY or MAPI_BEST_ACCESS, no call that could change the
// store, every object given back, and a logon of the platform's flags, logged off and uninitialized.
TEST_F(MapiCheckTest, OnlyReads)
{
    MailStore s;
    Everything(s);
    const lint::MapiCheckResult result = RunCheck();
    // Stops the test if the check did not get as far as the findings; otherwise the empty lists
    // below would prove nothing.
    ASSERT_EQ(1, result.exitCode) << result.error;
    // Offending calls are gathered as text rather than counted, so a failure shows which call on
    // which object broke the rule.
    std::vector<std::string> opened, changing, logon;
    size_t cOpened = 0;
    for (const standin::Call& c : standin::Calls()) {
        // Cuts the interface off the name, so "IMAPIFolder::OpenEntry" becomes "OpenEntry" and one
        // list serves all interfaces. A name without "::", such as "MAPILogonEx", stays whole.
        const std::string method = c.op.substr(c.op.find("::") == std::string::npos ? 0 : c.op.find("::") + 2);
        for (const char* sz : {"OpenEntry", "OpenMsgStore", "OpenProperty", "GetHierarchyTable", "GetContentsTable"}) {
            if (method != sz) continue;
            ++cOpened;
            // Only the two bits of the mask matter; other flags, such as deferred errors, may be
            // set.
            if (c.flags & (kModify | kBestAccess))
                opened.push_back(c.op + " " + c.object + " " + std::to_string(c.flags));
        }
        // Names are compared whole, so a further method that can change the store has to be added
        // here before this test notices it.
        for (const char* sz : {"SaveChanges", "Write", "SetProps", "DeleteProps", "CopyTo", "CopyProps", "CreateFolder",
                 "CreateMessage", "DeleteMessages", "DeleteFolder", "CopyMessages", "CopyFolder", "SetSize", "Commit",
                 "SetReadFlag", "SubmitMessage", "RTFSync", "SetDefaultStore"}) {
            if (method == sz) changing.push_back(c.op + " " + c.object);
        }
        // rfind from position 0 is a test for the prefix: "IMAPISession::Logoff" does not pass, as
        // it begins with I. Frees and allocations are left out because their number depends on
        // what the walk reads. Flags are written in decimal: the 32865 expected below is 0x8061,
        // that is 0x8000 + 0x40 + 0x20 + 0x1.
        if (c.op.rfind("MAPI", 0) == 0 && c.op != "MAPIFreeBuffer" && c.op.find("Allocate") == std::string::npos)
            logon.push_back(c.op + " " + std::to_string(c.flags));
    }
    EXPECT_LT(20u, cOpened);  // the walk did open what it read
    EXPECT_EQ("", Lines(opened)) << "objects opened for modification";
    EXPECT_EQ("", Lines(changing)) << "calls that could change the store";
    // MAPI_EXTENDED | MAPI_NO_MAIL | MAPI_USE_DEFAULT | MAPI_LOGON_UI, then the end.
    EXPECT_EQ("MAPIInitialize 0\nMAPILogonEx 32865\nMAPIUninitialize 0\n", Lines(logon));
    EXPECT_EQ(1u, standin::CountOf("IMAPISession::Logoff"));
    // Comparing the names instead of a count makes a failure say which objects were kept.
    EXPECT_EQ("", Lines(standin::LiveObjectNames()));
}

// A profile named is logged on to by name, without the default or the system's asking.
TEST_F(MapiCheckTest, NamedProfile)
{
    MailStore s;
    const std::string profile = "Work";
    const lint::MapiCheckResult result = RunCheck(&profile);
    EXPECT_EQ(0, result.exitCode) << result.error;
    std::string detail;
    ULONG flags = 0;
    for (const standin::Call& c : standin::Calls()) {
        // Keeps the last logon seen. Had there been none, flags would stay 0 and the comparison
        // below would fail.
        if (c.op == "MAPILogonEx") detail = c.detail, flags = c.flags;
    }
    // Against the 0x8061 of the default logon, 0x40 (use the default profile) and 0x1 (show the
    // logon dialog) are gone.
    EXPECT_EQ(0x8020u, flags);  // MAPI_EXTENDED | MAPI_NO_MAIL
    EXPECT_NE(std::string::npos, detail.find("profile=\"Work\"")) << detail;
}

// Tables may deliver fewer rows than asked while rows remain: what check says does not change.
TEST_F(MapiCheckTest, ShortBatchesSayTheSame)
{
    MailStore s;
    Everything(s);
    const lint::MapiCheckResult whole = RunCheck();
    // Drops the calls of the first run, so that the count of rows asked at the end belongs to the
    // paged run alone. The store itself lives in s and is read again.
    standin::Reset();
    // The paging is set after the reset and before the second run, with one row a batch for each
    // table named here.
    for (const char* sz :
        {"table:stores", "table:hierarchy(IPM_SUBTREE)", "table:hierarchy(Signature)", "table:hierarchy(Sales)",
            "table:hierarchy(Inbox)", "table:contents(Sales)", "table:contents(Private)", "table:contents(Signature)"})
        standin::PageRows(sz, 1);
    const lint::MapiCheckResult paged = RunCheck();
    EXPECT_EQ(whole.exitCode, paged.exitCode);
    EXPECT_EQ(Lines(whole.lines), Lines(paged.lines));
    // The eight lines that Everything brings about; two runs that both said nothing would also be
    // equal.
    EXPECT_LE(8u, whole.lines.size());
    std::vector<LONG> asked = standin::RowsAsked("IMAPITable::QueryRows");
    EXPECT_LT(20u, asked.size());  // one row a call, until a batch came back empty
}

// Error values in the columns: what cannot be known is not claimed, what cannot be named or
// opened is said as such.
struct ErrorCellCase {
    // A case breaks one column of one table, in one row or in all of them, and leaves the rest of
    // the store readable.
    const char* szName;
    const char* szTable;
    ULONG tag;
    // Counted from 0 in the order the entries were added, or kEveryRow.
    size_t row;
    int exitCode;
    std::vector<std::string> starts;
};
void PrintTo(const ErrorCellCase& c, std::ostream* os)
{
    *os << c.szName;
}
class MapiCheckErrorCells : public MapiCheckTest, public testing::WithParamInterface<ErrorCellCase> {};

TEST_P(MapiCheckErrorCells, SayWhatIsKnown)
{
    MailStore s;
    // Gives the store one finding to begin with. A case then shows whether that finding survives
    // the broken cell, is held back, or is never reached.
    s.kind.readOnly = true;
    standin::ErrorCell(GetParam().szTable, GetParam().tag, kNotFound, GetParam().row);
    const lint::MapiCheckResult result = RunCheck();
    EXPECT_EQ(GetParam().exitCode, result.exitCode) << result.error;
    EXPECT_TRUE(LinesStartWith(result.lines, GetParam().starts));
}

// With the access unknown, the read-only finding is withheld and the exit code is 0. A lost
// subject or entry identifier leaves it in place, under a substitute name or after a line of its
// own. When Signature or Sales itself cannot be named or opened, the message below is not reached,
// so one line is all that is said.
INSTANTIATE_TEST_SUITE_P(Cases, MapiCheckErrorCells,
    testing::Values(ErrorCellCase{"AccessUnknown", "table:contents(Sales)", kPrAccess, standin::kEveryRow, 0, {}},
        ErrorCellCase{"SubjectUnknown", "table:contents(Sales)", kPrDisplayName, 0, 1,
            {"Signature/Sales/(a message without a subject): read-only"}},
        ErrorCellCase{"MessageWithoutEntryId", "table:contents(Sales)", kPrEntryId, 0, 1,
            {"Signature/Sales/Kind regards: cannot be read (no entry identifier in the contents table)",
                "Signature/Sales/Kind regards: read-only"}},
        ErrorCellCase{"SignatureUnnamed", "table:hierarchy(IPM_SUBTREE)", kPrDisplayName, 1, 1,
            {"Mailbox: no \"Signature\" folder at the top of the store"}},
        ErrorCellCase{"SetWithoutEntryId", "table:hierarchy(Signature)", kPrEntryId, 0, 1,
            {"Signature/Sales: cannot be listed (no entry identifier in the hierarchy table)"}}));

// A logon that does not happen: exit 3 with one line naming the MAPI error; MAPI is uninitialized
// when it was started, and nothing is left open.
struct LogonCase {
    const char* szName;
    // S_OK means that the step is left to succeed. A case fails one of the two.
    HRESULT initialize, logon;
    const char* szProfile;  // null: the default profile
    // Compared whole, unlike the starts of the findings.
    const char* szError;
};
void PrintTo(const LogonCase& c, std::ostream* os)
{
    *os << c.szName;
}
class MapiCheckLogon : public MapiCheckTest, public testing::WithParamInterface<LogonCase> {};

TEST_P(MapiCheckLogon, ExitsThreeWithTheReason)
{
    MailStore s;
    const LogonCase& c = GetParam();
    // The faults are set before RunCheck, since each applies to the next call of its kind.
    if (c.initialize != S_OK) standin::FailNextInitialize(c.initialize);
    if (c.logon != S_OK) standin::FailNextLogon(c.logon);
    const std::string profile = c.szProfile ? c.szProfile : "";
    // A null pointer and a pointer to an empty string are different requests, so the choice is
    // made on szProfile and not on whether profile is empty.
    const lint::MapiCheckResult result = RunCheck(c.szProfile ? &profile : nullptr);
    EXPECT_EQ(3, result.exitCode);
    EXPECT_EQ(c.szError, result.error);
    EXPECT_EQ("", Lines(result.lines));
    // The uninitialize must pair with a start that succeeded: none after a failed MAPIInitialize,
    // exactly one after a failed logon.
    EXPECT_EQ(c.initialize == S_OK ? 1u : 0u, standin::CountOf("MAPIUninitialize"));
    // After a failed logon the check must not go on to the session's stores.
    EXPECT_EQ(0u, standin::CountOf("IMAPISession::GetMsgStoresTable"));
}

// The wording depends on the profile as well as on the code: MAPI_E_LOGON_FAILED speaks of a
// missing or refused profile when none was named, and of a refusal by "Work" when one was.
INSTANTIATE_TEST_SUITE_P(Cases, MapiCheckLogon,
    testing::Values(LogonCase{"MapiNotStarted", kOutOfMemory, S_OK, nullptr,
                        "MAPI could not be started (MAPIInitialize: E_OUTOFMEMORY)"},
        LogonCase{"NoProfile", S_OK, kLogonFailed, nullptr,
            "no mail profile to log on to, or the logon was refused; set up the mail client first (MAPILogonEx: "
            "MAPI_E_LOGON_FAILED)"},
        LogonCase{"Cancelled", S_OK, kUserCancel, nullptr, "the logon was cancelled (MAPILogonEx: MAPI_E_USER_CANCEL)"},
        LogonCase{
            "NoSuchProfile", S_OK, kNotFound, "Nope", "no mail profile named \"Nope\" (MAPILogonEx: MAPI_E_NOT_FOUND)"},
        LogonCase{"Refused", S_OK, kLogonFailed, "Work",
            "the logon to the profile \"Work\" was refused (MAPILogonEx: MAPI_E_LOGON_FAILED)"}));

}  // namespace
