// Appending a signature message's body to a target message, against the stand-in's store: what
// the store keeps afterwards, the boxes the user sees, the result, and what was given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "append/AppendSignatureBody.h"
#include "standin/audit.h"
#include "standin/ui.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

const std::string c_targetHtml = "<p>Dear all</p>";
const std::string c_targetBody = "Dear all\r\n";

std::string Repeat(const std::string& s, size_t n)
{
    std::string r;
    for (size_t i = 0; i < n; i++) r += s;
    return r;
}

// n bytes of text with neither a line feed nor a "<".
std::string Filler(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; i++) s += static_cast<char>('a' + i % 26);
    return s;
}

// The length of what a Write of s gives the store, as the call log counts it.
LONG Length(const std::string& s)
{
    return static_cast<LONG>(s.size());
}

// A signature of 450 bytes in lines: three chunks.
const std::string c_longSignature = Repeat(Filler(43) + "\r\n", 10) + Filler(5);

// Which bodies the target message has.
enum class Target { Html, Plain, Both, Neither };

struct Fault {
    const char* szOp;  // null: none
    int nth;
    HRESULT hr;
};
const Fault c_noFault{nullptr, 0, S_OK};

// Makes the nth call of op from now on fail, whatever calls of op were made before.
void FailNext(const Fault& fault)
{
    if (!fault.szOp) return;
    standin::FailOn(fault.szOp, static_cast<int>(standin::CountOf(fault.szOp)) + fault.nth, fault.hr);
}

class AppendTest : public testing::Test {
protected:
    void SetUp() override { standin::Reset(); }

    standin::Message& AddTarget(Target t)
    {
        const bool fHtml = t == Target::Html || t == Target::Both;
        const bool fPlain = t == Target::Plain || t == Target::Both;
        return folder.AddMessage("Target", fPlain ? std::optional<std::string>(c_targetBody) : std::nullopt,
            fHtml ? std::optional<std::string>(c_targetHtml) : std::nullopt);
    }
    standin::Message& AddSignature(std::optional<std::string> body)
    {
        return folder.AddMessage("Signature", std::move(body));
    }

    // Runs the append with a session of the test's own, keeps the calls that it made, gives the
    // session back and checks that nothing is left held.
    HRESULT Append(const standin::Message& signature, const standin::Message& target, const Fault& fault = c_noFault)
    {
        std::vector<BYTE> signatureId = world.EntryIdOf(signature);
        std::vector<BYTE> targetId = world.EntryIdOf(target);
        LPMAPISESSION lpSession = world.OpenSession();
        FailNext(fault);
        const size_t first = standin::Calls().size();
        const HRESULT hr = AppendSignatureBody(lpSession, static_cast<ULONG>(signatureId.size()),
            reinterpret_cast<LPENTRYID>(signatureId.data()), static_cast<ULONG>(targetId.size()),
            reinterpret_cast<LPENTRYID>(targetId.data()));
        calls.assign(standin::Calls().begin() + static_cast<std::ptrdiff_t>(first), standin::Calls().end());
        lpSession->Release();
        std::string why;
        EXPECT_TRUE(standin::AuditClean(&why)) << why;
        return hr;
    }

    std::vector<std::string> ObjectsOf(const std::string& op) const
    {
        std::vector<std::string> objects;
        for (const standin::Call& call : calls)
            if (call.op == op) objects.push_back(call.object);
        return objects;
    }
    std::vector<LONG> SizesOf(const std::string& op) const
    {
        std::vector<LONG> sizes;
        for (const standin::Call& call : calls)
            if (call.op == op) sizes.push_back(call.rows);
        return sizes;
    }

    // What the call opened and handed back, in the order it gave it back, next to the order
    // that the host relies on: target body, signature body, target message, signature message,
    // each of them that was opened, once.
    void ExpectGivenBackInOrder() const
    {
        std::vector<std::string> opened;
        for (const standin::Call& call : calls) {
            if (FAILED(call.hr)) continue;
            if (call.op == "IMAPISession::OpenEntry") opened.push_back(call.detail.substr(0, call.detail.find(' ')));
            if (call.op == "IMessage::OpenProperty")
                opened.push_back("stream:" + call.detail.substr(0, call.detail.find(' ')) + "(" +
                    call.object.substr(call.object.find(':') + 1) + ")");
        }
        const std::vector<std::string> order = {"stream:PR_BODY_HTML_A(Target)", "stream:PR_BODY_A(Target)",
            "stream:PR_BODY_A(Signature)", "message:Target", "message:Signature"};
        std::vector<std::string> expected;
        for (const std::string& name : order)
            for (const std::string& o : opened)
                if (o == name) expected.push_back(name);
        std::vector<std::string> released;
        for (const standin::Call& call : calls)
            if (call.op.find("::Release") != std::string::npos) released.push_back(call.object);
        EXPECT_EQ(expected, released);
    }

    void ExpectErrorBoxes() const
    {
        for (const standin::ui::Box& box : standin::ui::Boxes()) {
            EXPECT_EQ(nullptr, box.owner) << box.text;
            EXPECT_EQ("Error", box.caption) << box.text;
            EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.type) << box.text;
        }
    }

    standin::World world;
    standin::Folder& folder = world.AddStore("Default").root;
    std::vector<standin::Call> calls;
};

// Appends that succeed: the body that was chosen gains the separator and the signature text.

struct GainCase {
    const char* szName;
    Target target;
    std::string signature;
    ULONG cbReadLimit;         // 0: reads deliver all that is asked
    std::string gained;        // what the chosen body gains behind its end
    std::vector<LONG> writes;  // the sizes of the Writes in order; empty: not looked at
    Fault fault;
    bool fIntoPlain = false;  // the plain body gains, although the target has an HTML one
};
PRINT_CASE_AS(GainCase, szName)

class AppendGainTest : public AppendTest, public testing::WithParamInterface<GainCase> {};

TEST_P(AppendGainTest, StoresSeparatorAndSignature)
{
    const GainCase& c = GetParam();
    standin::Message& target = AddTarget(c.target);
    const standin::Message& signature = AddSignature(c.signature);
    standin::LimitReads(c.cbReadLimit);

    EXPECT_HR(S_OK, Append(signature, target, c.fault));

    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
    EXPECT_EQ(1, target.saves);
    if (c.target == Target::Plain || c.fIntoPlain) {
        EXPECT_EQ(c_targetBody + c.gained, target.body);
        EXPECT_EQ(c.target == Target::Both ? std::optional<std::string>(c_targetHtml) : std::nullopt, target.html);
    } else {
        EXPECT_EQ(c_targetHtml + c.gained, target.html);
        EXPECT_EQ(c.target == Target::Both ? std::optional<std::string>(c_targetBody) : std::nullopt, target.body);
    }
    if (!c.writes.empty()) {
        EXPECT_EQ(c.writes, SizesOf("IStream::Write"));
    }
    for (LONG cbAsked : SizesOf("IStream::Read")) EXPECT_EQ(static_cast<LONG>(cbChunk), cbAsked);
    // The signature is only read.
    EXPECT_EQ(0, signature.saves);
    EXPECT_EQ(c.signature, signature.body);
    ExpectGivenBackInOrder();
}

const std::string c_fiveBytes = "a\r\nb\n";
const std::string c_fiveBytesInHtml = "a\r" + c_lineBreak + "b" + c_lineBreak;
// 20 bytes with "<" as the last: the separator's "HTML>" must not complete it into a marker.
const std::string c_endsInOpenAngle = "Jo\n" + Filler(16) + "<";
const std::string c_withLines = "Jo Bloggs\nACME\n";
// The first chunk, its last bytes a marker; and the first chunk in lines of 20 bytes.
const std::string c_markerEndingFirstChunk = Filler(cbChunk - c_htmlMarker.size()) + c_htmlMarker;
const std::string c_linesOfFirstChunk = Repeat(Filler(19) + "\n", cbChunk / 20);

const LONG cbHtmlSeparator = Length(c_htmlSeparator);
const LONG cbChunkRead = static_cast<LONG>(cbChunk);

INSTANTIATE_TEST_SUITE_P(Bodies, AppendGainTest,
    testing::Values(GainCase{"PlainFiveBytes", Target::Plain, c_fiveBytes, 0, c_plainSeparator + c_fiveBytes,
                        {Length(c_plainSeparator), 5}, c_noFault},
        GainCase{"HtmlFiveBytes", Target::Html, c_fiveBytes, 0, c_htmlSeparator + c_fiveBytesInHtml,
            {cbHtmlSeparator, Length(c_fiveBytesInHtml)}, c_noFault},
        GainCase{
            "BothBodiesTakesHtml", Target::Both, c_fiveBytes, 0, c_htmlSeparator + c_fiveBytesInHtml, {}, c_noFault},
        GainCase{
            "PlainOnlyNeverConverts", Target::Plain, c_withLines, 0, c_plainSeparator + c_withLines, {}, c_noFault},
        GainCase{"HtmlFailsPlainTaken", Target::Both, c_withLines, 0, c_plainSeparator + c_withLines, {},
            {"IMessage::OpenProperty", 1, MAPI_E_NO_SUPPORT}, true},
        GainCase{"EmptySignature", Target::Html, "", 0, c_htmlSeparator, {cbHtmlSeparator}, c_noFault},
        GainCase{"Exactly200", Target::Html, Filler(cbChunk), 0, c_htmlSeparator + Filler(cbChunk),
            {cbHtmlSeparator, cbChunkRead}, c_noFault},
        GainCase{"Exactly201", Target::Html, Filler(cbChunk + 1), 0, c_htmlSeparator + Filler(cbChunk + 1),
            {cbHtmlSeparator, cbChunkRead, 1}, c_noFault},
        GainCase{"TwoHundredLineFeeds", Target::Html, std::string(cbChunk, '\n'), 0,
            c_htmlSeparator + Repeat(c_lineBreak, cbChunk), {cbHtmlSeparator, cbChunkRead* Length(c_lineBreak)},
            c_noFault},
        GainCase{"LineFeedsInEveryChunk", Target::Html, c_longSignature, 0,
            c_htmlSeparator + WithLineBreaks(c_longSignature), {}, c_noFault},
        GainCase{"NoEscaping", Target::Html, "a & b < c\r\n", 0, c_htmlSeparator + "a & b < c\r" + c_lineBreak, {},
            c_noFault},
        GainCase{"SmallMarker", Target::Html, c_htmlMarker + "x\n</html>\n", 0,
            c_htmlSeparator + c_htmlMarker + "x\n</html>\n", {}, c_noFault},
        GainCase{"CapitalMarkerKeepsEveryChunk", Target::Html, c_htmlMarkerUpper + "\n" + c_longSignature, 0,
            c_htmlSeparator + c_htmlMarkerUpper + "\n" + c_longSignature, {}, c_noFault},
        GainCase{"MarkerEndingAt199", Target::Html, c_markerEndingFirstChunk + c_withLines, 0,
            c_htmlSeparator + c_markerEndingFirstChunk + c_withLines, {}, c_noFault},
        GainCase{"MarkerStartingAt195", Target::Html, "a" + c_markerEndingFirstChunk + c_withLines, 0,
            c_htmlSeparator + WithLineBreaks("a" + c_markerEndingFirstChunk + c_withLines), {}, c_noFault},
        GainCase{"MixedCaseMarker", Target::Html, "<Html>\n" + c_withLines, 0,
            c_htmlSeparator + WithLineBreaks("<Html>\n" + c_withLines), {}, c_noFault},
        GainCase{"MarkerInLaterChunkOnly", Target::Html, c_linesOfFirstChunk + c_htmlMarkerUpper + "\n", 0,
            c_htmlSeparator + WithLineBreaks(c_linesOfFirstChunk + c_htmlMarkerUpper + "\n"), {}, c_noFault},
        GainCase{"TwentyBytesEndingInOpenAngle", Target::Html, c_endsInOpenAngle, 0,
            c_htmlSeparator + WithLineBreaks(c_endsInOpenAngle),
            {cbHtmlSeparator, Length(WithLineBreaks(c_endsInOpenAngle))}, c_noFault},
        GainCase{"ZeroByteDoesNotEndSearch", Target::Html, std::string("x\0y", 3) + c_htmlMarker + "\n", 0,
            c_htmlSeparator + std::string("x\0y", 3) + c_htmlMarker + "\n", {}, c_noFault},
        GainCase{"ZeroByteConverted", Target::Html, std::string("x\0\ny", 4), 0,
            c_htmlSeparator + std::string("x\0", 2) + c_lineBreak + "y", {}, c_noFault},
        // Short reads: only what the first read delivered decides.
        GainCase{"ShortFirstReadHoldsMarker", Target::Html, "ab" + c_htmlMarker + "\n" + c_withLines, 8,
            c_htmlSeparator + "ab" + c_htmlMarker + "\n" + c_withLines, {cbHtmlSeparator, 8, 8, 8}, c_noFault},
        GainCase{"ShortFirstReadCutsMarker", Target::Html, "ab" + c_htmlMarker + "\n" + c_withLines, 4,
            c_htmlSeparator + WithLineBreaks("ab" + c_htmlMarker + "\n" + c_withLines), {}, c_noFault},
        // A read with a success code other than S_OK ends the copy; its bytes are not written.
        GainCase{"WarningOnFirstRead", Target::Html, c_fiveBytes, 0, c_htmlSeparator, {cbHtmlSeparator},
            {"IStream::Read", 1, S_FALSE}},
        GainCase{"WarningOnLaterRead", Target::Html, Filler(cbChunk + 50), 0, c_htmlSeparator + Filler(cbChunk),
            {cbHtmlSeparator, cbChunkRead}, {"IStream::Read", 2, S_FALSE}},
        // What SetProps returns is not looked at.
        GainCase{"SetPropsFails", Target::Html, c_fiveBytes, 0, c_htmlSeparator + c_fiveBytesInHtml, {},
            {"IMessage::SetProps", 1, MAPI_E_NO_ACCESS}}),
    testing::PrintToStringParamName());

// Appends that fail: the result, the boxes in order, and a target that the store keeps as it was.

// How a failing case's messages differ from a read-write signature with a body, one flag each.
enum Messages : unsigned {
    kAsUsual = 0,
    kSignatureReadOnly = 1 << 0,
    kTargetReadOnly = 1 << 1,
    kNoSignatureBody = 1 << 2,
};
struct FailCase {
    const char* szName;
    Fault fault;
    unsigned messages;  // of Messages
    Target target;
    HRESULT hr;
    std::vector<std::string> boxes;
};
PRINT_CASE_AS(FailCase, szName)

class AppendFailTest : public AppendTest, public testing::WithParamInterface<FailCase> {};

TEST_P(AppendFailTest, LeavesTargetUnsaved)
{
    const FailCase& c = GetParam();
    standin::Message& target = AddTarget(c.target);
    target.readOnly = c.messages & kTargetReadOnly;
    const bool fBody = !(c.messages & kNoSignatureBody);
    standin::Message& signature = AddSignature(fBody ? std::optional<std::string>(c_longSignature) : std::nullopt);
    signature.readOnly = c.messages & kSignatureReadOnly;
    const std::optional<std::string> body = target.body;
    const std::optional<std::string> html = target.html;

    EXPECT_HR(c.hr, Append(signature, target, c.fault));

    EXPECT_EQ(c.boxes, standin::ui::BoxTexts());
    ExpectErrorBoxes();
    EXPECT_EQ(0, target.saves);
    EXPECT_EQ(body, target.body);
    EXPECT_EQ(html, target.html);
    EXPECT_EQ(std::nullopt, target.rtf);
    EXPECT_EQ(0, signature.saves);
    ExpectGivenBackInOrder();
}

const char* const c_writeFailed = "Failed to write signature";

INSTANTIATE_TEST_SUITE_P(Failures, AppendFailTest,
    testing::Values(FailCase{"SignatureAccessDenied", c_noFault, kSignatureReadOnly, Target::Html, E_ACCESSDENIED,
                        {"Failed to open write Object 1", "Failed to open Prop Object 1"}},
        FailCase{"SignatureNotOpened", {"IMAPISession::OpenEntry", 1, MAPI_E_INVALID_ENTRYID}, kAsUsual, Target::Html,
            MAPI_E_INVALID_ENTRYID, {"Failed to open Prop Object 1"}},
        FailCase{"TargetAccessDenied", c_noFault, kTargetReadOnly, Target::Html, E_ACCESSDENIED,
            {"Failed to open write Object", "Failed to open Prop Object"}},
        FailCase{"TargetNotOpened", {"IMAPISession::OpenEntry", 2, MAPI_E_NOT_FOUND}, kAsUsual, Target::Html,
            MAPI_E_NOT_FOUND, {"Failed to open Prop Object"}},
        FailCase{"TargetHasNeitherBody", c_noFault, kAsUsual, Target::Neither, MAPI_E_NOT_FOUND, {}},
        FailCase{"PlainBodyNotOpened", {"IMessage::OpenProperty", 2, MAPI_E_NO_ACCESS}, kAsUsual, Target::Plain,
            MAPI_E_NO_ACCESS, {}},
        FailCase{"SignatureHasNoBody", c_noFault, kNoSignatureBody, Target::Html, MAPI_E_NOT_FOUND, {}},
        FailCase{"SignatureBodyNotOpened", {"IMessage::OpenProperty", 2, MAPI_E_CALL_FAILED}, kAsUsual, Target::Html,
            MAPI_E_CALL_FAILED, {}},
        FailCase{"SeekToEnd", {"IStream::Seek", 1, STG_E_INVALIDFUNCTION}, kAsUsual, Target::Html,
            STG_E_INVALIDFUNCTION, {"Failed to Seek stream to end"}},
        FailCase{"SeekFromBegin", {"IStream::Seek", 2, STG_E_REVERTED}, kAsUsual, Target::Plain, STG_E_REVERTED,
            {"Failed to Seek stream from begin"}},
        FailCase{"SeparatorWrite", {"IStream::Write", 1, STG_E_MEDIUMFULL}, kAsUsual, Target::Html, STG_E_MEDIUMFULL,
            {c_writeFailed}},
        FailCase{"LaterChunkWrite", {"IStream::Write", 3, STG_E_WRITEFAULT}, kAsUsual, Target::Plain, STG_E_WRITEFAULT,
            {c_writeFailed}},
        FailCase{"FirstRead", {"IStream::Read", 1, STG_E_READFAULT}, kAsUsual, Target::Html, STG_E_READFAULT,
            {c_writeFailed}},
        FailCase{"ReadAfterTwoChunks", {"IStream::Read", 3, STG_E_READFAULT}, kAsUsual, Target::Html, STG_E_READFAULT,
            {c_writeFailed}},
        FailCase{"Commit", {"IStream::Commit", 1, STG_E_MEDIUMFULL}, kAsUsual, Target::Html, STG_E_MEDIUMFULL,
            {c_writeFailed}},
        FailCase{"RtfSync", {"RTFSync", 1, MAPI_E_CALL_FAILED}, kAsUsual, Target::Html, MAPI_E_CALL_FAILED,
            {"Failed to sysnc Msg"}},
        FailCase{"SaveChanges", {"IMessage::SaveChanges", 1, MAPI_E_DISK_ERROR}, kAsUsual, Target::Plain,
            MAPI_E_DISK_ERROR, {"Failed to save signature "}}),
    testing::PrintToStringParamName());

// The calls of a whole append, with the flags and the order that the host and the store rely on.

std::string Describe(const standin::Call& call)
{
    std::string s = call.op + (call.object.empty() ? "" : " " + call.object) + " flags=" + std::to_string(call.flags);
    if (call.op == "IStream::Read" || call.op == "IStream::Write") s += " cb=" + std::to_string(call.rows);
    if (call.op == "IMAPISession::OpenEntry" || call.op == "IMessage::OpenProperty" || call.op == "IStream::Seek" ||
        call.op == "IMessage::SetProps")
        s += " " + call.detail;
    if (FAILED(call.hr)) s += " -> " + ShowHr(call.hr);
    return s;
}

// Each append decides the marker on its own signature alone: a marker in the signature of the
// call before, or in bytes that this call's shorter read did not reach (the stand-in's reads
// fill them with markers), converts nothing.
TEST_F(AppendTest, MarkerOfAnEarlierAppendDecidesNothing)
{
    standin::Message& target = AddTarget(Target::Html);
    const std::string marked = "Regards from the web team\n" + c_htmlMarker;
    const standin::Message& first = AddSignature(marked);
    const standin::Message& second = folder.AddMessage("Second", std::string("Hi\n"));

    EXPECT_HR(S_OK, Append(first, target));
    EXPECT_HR(S_OK, Append(second, target));
    EXPECT_EQ(c_targetHtml + c_htmlSeparator + marked + c_htmlSeparator + "Hi" + c_lineBreak, target.html);
    EXPECT_EQ(2, target.saves);
}

TEST_F(AppendTest, CallsInContractOrder)
{
    standin::Message& target = AddTarget(Target::Plain);
    const standin::Message& signature = AddSignature(c_fiveBytes);
    target.rtfSyncReports = true;

    ASSERT_HR(S_OK, Append(signature, target));

    std::vector<std::string> made;
    for (const standin::Call& call : calls) made.push_back(Describe(call));
    const std::string sTarget = " stream:PR_BODY_A(Target) flags=";
    const std::string sSignature = " stream:PR_BODY_A(Signature) flags=";
    const std::vector<std::string> expected = {
        "IMAPISession::OpenEntry session flags=1 message:Signature iid=IID_IMessage",
        "IMAPISession::OpenEntry session flags=1 message:Target iid=IID_IMessage",
        "IMessage::OpenProperty message:Target flags=1 PR_BODY_HTML_A IID_IStream STGM_WRITE -> " +
            ShowHr(MAPI_E_NOT_FOUND),
        "IMessage::OpenProperty message:Target flags=1 PR_BODY_A IID_IStream STGM_WRITE",
        "IMessage::OpenProperty message:Signature flags=1 PR_BODY_A IID_IStream STGM_READ",
        "IStream::Seek" + sTarget + "2 0",
        "IStream::Seek" + sSignature + "0 0",
        "IStream::Write" + sTarget + "0 cb=" + std::to_string(c_plainSeparator.size()),
        "IStream::Read" + sSignature + "0 cb=" + std::to_string(cbChunk),
        "IStream::Write" + sTarget + "0 cb=5",
        "IStream::Read" + sSignature + "0 cb=" + std::to_string(cbChunk),
        "IStream::Commit" + sTarget + "0",
        "RTFSync message:Target flags=3",
        "IMessage::SetProps message:Target flags=0 PR_RTF_IN_SYNC=0",
        "MAPIFreeBuffer flags=0",
        "IMessage::SaveChanges message:Target flags=2",
        "IStream::Release" + sTarget + "0",
        "IStream::Release" + sSignature + "0",
        "IMessage::Release message:Target flags=0",
        "IMessage::Release message:Signature flags=0",
    };
    EXPECT_EQ(Lines(expected), Lines(made));
}

// PR_RTF_IN_SYNC goes to FALSE only when RTFSync says it changed the message.
struct RtfCase {
    const char* szName;
    bool fReports;
    std::vector<std::string> setProps;
    std::optional<bool> rtfInSync;
};
PRINT_CASE_AS(RtfCase, szName)

class AppendRtfTest : public AppendTest, public testing::WithParamInterface<RtfCase> {};

TEST_P(AppendRtfTest, ClearsInSyncOnlyOnChange)
{
    const RtfCase& c = GetParam();
    standin::Message& target = AddTarget(Target::Html);
    target.rtfInSync = true;
    target.rtfSyncReports = c.fReports;
    const standin::Message& signature = AddSignature(c_fiveBytes);

    EXPECT_HR(S_OK, Append(signature, target));

    EXPECT_EQ(c.setProps, ObjectsOf("IMessage::SetProps"));
    EXPECT_EQ(c.rtfInSync, target.rtfInSync);
    EXPECT_EQ(1, target.saves);
}

INSTANTIATE_TEST_SUITE_P(Rtf, AppendRtfTest,
    testing::Values(RtfCase{"Changed", true, {"message:Target"}, false}, RtfCase{"Unchanged", false, {}, true}),
    testing::PrintToStringParamName());

// Line feeds laid out in every way a chunk can hold them: none, one in each stretch of 40, 63, 64 or
// 65 bytes, pairs side by side, two and more close together, dense runs (with and without other
// bytes between), line feeds at the ends of chunks, chunks without line feeds between chunks with
// them, a short last chunk behind line feeds, and reads of every length. Whatever the layout, an
// HTML target gains every line feed as "<BR>" and every other byte as it was.
struct LayoutCase {
    const char* szName;
    std::string signature;
    ULONG cbReadLimit;  // 0: reads of a whole chunk
};
PRINT_CASE_AS(LayoutCase, szName)

// n bytes, with line feeds at the positions pos of each period.
std::string WithFeeds(size_t n, size_t period, std::vector<size_t> pos)
{
    std::string s = Filler(n);
    for (size_t i = 0; i < n; i++)
        for (size_t p : pos)
            if (i % period == p) s[i] = '\n';
    return s;
}

// n line feeds, with other bytes at the positions pos.
std::string NearlyAllFeeds(size_t n, std::vector<size_t> pos)
{
    std::string s(n, '\n');
    for (size_t p : pos) s[p] = 'x';
    return s;
}

class AppendLayoutTest : public AppendTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(AppendLayoutTest, ConvertsEveryLineFeed)
{
    const LayoutCase& c = GetParam();
    standin::Message& target = AddTarget(Target::Html);
    const standin::Message& signature = AddSignature(c.signature);
    standin::LimitReads(c.cbReadLimit);
    EXPECT_HR(S_OK, Append(signature, target));
    ASSERT_TRUE(target.html);
    EXPECT_EQ(c_targetHtml + c_htmlSeparator + WithLineBreaks(c.signature), *target.html);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AppendLayoutTest,
    testing::Values(LayoutCase{"NoFeeds", Filler(4000), 0}, LayoutCase{"Every40", WithFeeds(4000, 40, {39}), 0},
        LayoutCase{"Every63", WithFeeds(4000, 63, {62}), 0}, LayoutCase{"Every64", WithFeeds(4000, 64, {63}), 0},
        LayoutCase{"Every65", WithFeeds(4000, 65, {0}), 0}, LayoutCase{"PairsEvery64", WithFeeds(4000, 64, {63, 0}), 0},
        LayoutCase{"TwoFarApartEvery64", WithFeeds(4000, 64, {5, 40}), 0},
        LayoutCase{"TwoCloseEvery64", WithFeeds(4000, 64, {5, 20}), 0},
        LayoutCase{"ThreeInFour", WithFeeds(4000, 4, {0, 1, 2}), 0},
        LayoutCase{"FeedsButThree", NearlyAllFeeds(cbChunk, {43, 110, 127}), 0},
        LayoutCase{"FeedsThenTwoChunksWithout", Repeat(WithFeeds(cbChunk, 40, {39}) + Filler(2 * cbChunk), 4), 0},
        LayoutCase{"ShortLastChunkBehindFeeds", Filler(5) + std::string(30, '\n') + Filler(cbChunk - 30), 0},
        LayoutCase{"Every4", WithFeeds(4000, 4, {1}), 0},
        LayoutCase{
            "SeventeenIn64", WithFeeds(4000, 64, {0, 3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59, 63}), 0},
        LayoutCase{"DenseThenSparse", Repeat(std::string(150, '\n') + Filler(250) + "\n" + Filler(100), 8), 0},
        LayoutCase{"OnlyFeeds", std::string(4000, '\n'), 0},
        LayoutCase{"FeedAtEveryChunkEnd", WithFeeds(4000, cbChunk, {cbChunk - 1}), 0},
        LayoutCase{"FeedAtEveryChunkStart", WithFeeds(4000, cbChunk, {0}), 0},
        LayoutCase{"ShortReadsOf7", WithFeeds(2000, 40, {39}), 7},
        LayoutCase{"ShortReadsOf63", WithFeeds(2000, 64, {63, 0}), 63},
        LayoutCase{"ShortReadsOf199", WithFeeds(2000, 13, {12}), cbChunk - 1},
        LayoutCase{"ZeroBytesAndFeeds", Repeat(std::string("\0\n\0\0", 4) + Filler(60), 60), 0}),
    testing::PrintToStringParamName());

}  // namespace
