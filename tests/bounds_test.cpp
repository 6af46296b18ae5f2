// Names and bodies at and past their limits: folder names of every length from 0 to 300 and a few
// of thousands through the selection list, Execute's name restriction and GetDisplayText; bodies
// of several MiB in both target kinds; names holding whatever bytes the store hands out. Every
// buffer of the host is exactly as large as it says, so that under AddressSanitizer a byte
// written or read past one is reported.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "autosig/CustomAction.h"
#include "standin/audit.h"
#include "FaultingCallback.h"
#include "standin/ui.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace ui = standin::ui;

namespace {

const char c_szTargetBody[] = "Hello";

std::vector<size_t> NameLengths()
{
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1000, 4096, 10000}) lengths.push_back(n);
    return lengths;
}

// n letters; each name is the beginning of every longer one.
std::string NameOf(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A buffer of the host's: exactly cb bytes on the heap, marked so that any write shows.
struct HostBuffer {
    std::vector<char> bytes;
    explicit HostBuffer(size_t cb) : bytes(cb, kMark) {}
    char* Get() { return bytes.data(); }
    testing::AssertionResult Untouched() const
    {
        return MarkedBytesAre(std::string(bytes.size(), kMark), bytes.data(), bytes.size());
    }
    // s and its NUL at the start.
    testing::AssertionResult Holds(const std::string& s) const
    {
        if (bytes.size() <= s.size())
            return testing::AssertionFailure()
                << "a buffer of " << bytes.size() << " bytes cannot hold " << s.size() << " characters and a NUL";
        return MarkedBytesAre(s + '\0', bytes.data(), s.size() + 1);
    }
};

// A string of the host's, NUL-terminated, in a heap block of exactly its size.
struct HostString {
    std::vector<char> bytes;
    explicit HostString(const std::string& s) : bytes(s.begin(), s.end()) { bytes.push_back('\0'); }
    char* Get() { return bytes.data(); }
};

// A fresh store, action and audit for each case of a loop.
class Bounds {
public:
    Bounds()
    {
        standin::Reset();
        DllMain(ui::ModuleInstance(), DLL_PROCESS_ATTACH, nullptr);
        lpAction = ExchEntryPoint();
        standin::Folder& root = world.AddStore("Default").root;
        lpTarget = &root.AddFolder("Inbox").AddMessage("Target", c_szTargetBody);
        lpSignature = &root.AddFolder("Signature");
    }
    ~Bounds()
    {
        if (lpAction) lpAction->Release();
        std::string why;
        EXPECT_TRUE(standin::AuditClean(&why)) << why;
        standin::Reset();
    }
    Bounds(const Bounds&) = delete;
    Bounds& operator=(const Bounds&) = delete;

    HRESULT Execute(const std::string& folderName)
    {
        std::vector<BYTE> eid = world.EntryIdOf(*lpTarget);
        HostString name(folderName);
        return lpAction->Execute(
            &host, name.Get(), static_cast<ULONG>(eid.size()), reinterpret_cast<LPENTRYID>(eid.data()));
    }

    // The restriction of the subfolder query, as the table was given it.
    std::string SubfolderRestriction() const
    {
        for (const standin::Call& c : standin::Calls())
            if (c.op == "HrQueryAllRows" && c.object == "table:hierarchy(Signature)") return c.detail;
        return std::string();
    }

    standin::World world;
    support::FaultingCallback host{&world};
    ICustomAction* lpAction = nullptr;
    standin::Message* lpTarget = nullptr;
    standin::Folder* lpSignature = nullptr;
};

// A name that fits the object's 259 characters is listed and comes back whole in buffers of just
// its size; a longer one is left out of the list, so the user can only cancel.
TEST(BoundsTest, SelectionListTakesNamesThatFit)
{
    for (size_t n : NameLengths()) {
        SCOPED_TRACE("name of " + std::to_string(n) + " characters");
        Bounds b;
        ASSERT_NE(nullptr, b.lpAction);
        const std::string name = NameOf(n);
        b.lpSignature->AddFolder(name);
        HostBuffer name1(n + 1), name2(n + 1);
        ui::Script({ui::Select(0), ui::Ok(), ui::Cancel()});
        const HRESULT hr =
            b.lpAction->Configure(&b.host, name1.Get(), static_cast<ULONG>(n), name2.Get(), static_cast<ULONG>(n));
        ASSERT_EQ(1u, ui::Dialogs().size());
        if (n <= cchNameMax) {
            EXPECT_HR(S_OK, hr);
            EXPECT_EQ(std::vector<std::string>{name}, ui::Dialogs()[0].entries);
            EXPECT_TRUE(name1.Holds(name));
            EXPECT_TRUE(name2.Holds(name));
        } else {
            EXPECT_HR(S_FALSE, hr);
            EXPECT_EQ(std::vector<std::string>{}, ui::Dialogs()[0].entries);
            EXPECT_TRUE(name1.Untouched());
            EXPECT_TRUE(name2.Untouched());
        }
    }
}

// Names of 259 and 260 characters side by side: only the one that fits is offered.
TEST(BoundsTest, SelectionListLeavesOutOnlyTheLongerName)
{
    Bounds b;
    ASSERT_NE(nullptr, b.lpAction);
    b.lpSignature->AddFolder(NameOf(cchNameMax + 1));
    b.lpSignature->AddFolder(NameOf(cchNameMax));
    b.lpSignature->AddFolder(NameOf(cchNameMax + 1000));
    HostBuffer name1(cchNameMax + 1), name2(cchNameMax + 1);
    ui::Script({ui::DoubleClick(0)});
    EXPECT_HR(S_OK, b.lpAction->Configure(&b.host, name1.Get(), cchNameMax, name2.Get(), cchNameMax));
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_EQ(std::vector<std::string>{NameOf(cchNameMax)}, ui::Dialogs()[0].entries);
    EXPECT_TRUE(name1.Holds(NameOf(cchNameMax)));
    EXPECT_TRUE(name2.Holds(NameOf(cchNameMax)));
}

// The restriction carries the whole name, whatever its length, and matches it in any letter case
// and not a longer name that begins with it.
TEST(BoundsTest, ExecuteRestrictsOnTheWholeName)
{
    for (size_t n : NameLengths()) {
        SCOPED_TRACE("name of " + std::to_string(n) + " characters");
        Bounds b;
        ASSERT_NE(nullptr, b.lpAction);
        b.lpSignature->AddFolder(NameOf(n + 1)).AddMessage("longer", "longer");
        b.lpSignature->AddFolder(NameOf(n)).AddMessage("exact", "exact");
        const std::string asked = Upper(NameOf(n));
        EXPECT_HR(S_OK, b.Execute(asked));
        const std::string restriction = "restriction=content(0x00010000,PR_DISPLAY_NAME_A,\"" + asked + "\") ";
        EXPECT_NE(std::string::npos, b.SubfolderRestriction().find(restriction)) << "not the whole name";
        EXPECT_EQ(c_szTargetBody + c_plainSeparator + "exact", b.lpTarget->body.value_or("(none)"));
    }
}

// The size rule holds at every length: a size equal to the length is enough, one less writes
// nothing.
TEST(BoundsTest, DisplayTextKeepsToTheSizeAtEveryLength)
{
    standin::Reset();
    ICustomAction* lpAction = ExchEntryPoint();
    ASSERT_NE(nullptr, lpAction);
    for (size_t n : NameLengths()) {
        SCOPED_TRACE("parameter of " + std::to_string(n) + " characters");
        const std::string text = NameOf(n);
        HostString parameter(text);
        HostBuffer room(n + 1);
        EXPECT_HR(S_OK, lpAction->GetDisplayText(0, parameter.Get(), room.Get(), static_cast<ULONG>(n)));
        EXPECT_TRUE(room.Holds(text));
        if (n == 0) continue;
        HostBuffer tight(n);
        EXPECT_HR(TYPE_E_BUFFERTOOSMALL,
            lpAction->GetDisplayText(0, parameter.Get(), tight.Get(), static_cast<ULONG>(n - 1)));
        EXPECT_TRUE(tight.Untouched());
    }
    lpAction->Release();
    std::string why;
    EXPECT_TRUE(standin::AuditClean(&why)) << why;
}

// Whatever bytes the store hands out as a display name are listed, returned and matched as they
// are: none of them is a format, an escape or the end of the name.
struct RawName {
    const char* szCase;
    std::string name;
};

std::ostream& operator<<(std::ostream& os, const RawName& r)
{
    return os << r.szCase;
}

struct RawNameTest : testing::TestWithParam<RawName> {};

TEST_P(RawNameTest, DialogReturnsTheNameAsStored)
{
    const std::string& name = GetParam().name;
    Bounds b;
    ASSERT_NE(nullptr, b.lpAction);
    b.lpSignature->AddFolder(name);
    HostBuffer name1(name.size() + 1), name2(name.size() + 1);
    ui::Script({ui::Select(0), ui::Ok()});
    const ULONG cch = static_cast<ULONG>(name.size());
    EXPECT_HR(S_OK, b.lpAction->Configure(&b.host, name1.Get(), cch, name2.Get(), cch));
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_EQ(std::vector<std::string>{name}, ui::Dialogs()[0].entries);
    EXPECT_TRUE(name1.Holds(name));
    EXPECT_TRUE(name2.Holds(name));
}

TEST_P(RawNameTest, ExecuteFindsTheNameAsStored)
{
    const std::string& name = GetParam().name;
    Bounds b;
    ASSERT_NE(nullptr, b.lpAction);
    b.lpSignature->AddFolder(name + "!").AddMessage("other", "other");
    b.lpSignature->AddFolder(name).AddMessage("sig", "found");
    EXPECT_HR(S_OK, b.Execute(name));
    EXPECT_EQ(c_szTargetBody + c_plainSeparator + "found", b.lpTarget->body.value_or("(none)"));
}

INSTANTIATE_TEST_SUITE_P(StoreNames, RawNameTest,
    testing::Values(RawName{"HighBytes",
                        "Gr\xFC\xDF"
                        "e \xC4\xD6\xDC"},
        RawName{"Formats", "%s%n%x%%"}, RawName{"Quotes", "\"quoted\" 'name'"}, RawName{"Backslashes", "back\\slash\\"},
        RawName{"Controls", "tab\there\r\nnext\x01\x7F"}, RawName{"Blanks", "  spaced  "},
        RawName{"AllHigh", "\x80\x81\xFE\xFF"}, RawName{"Markup", "<HTML>&amp;</HTML>"}),
    testing::PrintToStringParamName());

// Bodies of several MiB: the target keeps its own and gains the whole signature, converted for an
// HTML body, whatever their size.
struct BigCase {
    const char* szCase;
    bool fHtml;
};

std::ostream& operator<<(std::ostream& os, const BigCase& c)
{
    return os << c.szCase;
}

struct BigBodyTest : testing::TestWithParam<BigCase> {};

std::string Lines(size_t cb)
{
    std::string s;
    s.reserve(cb + 64);
    for (size_t i = 0; s.size() < cb; ++i) s += "line " + std::to_string(i) + " of a long signature & <b>text</b>\r\n";
    s.resize(cb);
    return s;
}

TEST_P(BigBodyTest, AppendsTheWholeSignature)
{
    const bool fHtml = GetParam().fHtml;
    const size_t cbMiB = 1024 * 1024;
    const std::string existing = Lines(2 * cbMiB);
    const std::string signature = Lines(8 * cbMiB);
    Bounds b;
    ASSERT_NE(nullptr, b.lpAction);
    if (fHtml)
        b.lpTarget->html = existing;
    else
        b.lpTarget->body = existing;
    b.lpSignature->AddFolder("Big").AddMessage("big", signature);

    EXPECT_HR(S_OK, b.Execute("Big"));
    EXPECT_EQ(std::vector<std::string>{}, ui::BoxTexts());
    EXPECT_EQ(1, b.lpTarget->saves);
    const std::optional<std::string>& stored = fHtml ? b.lpTarget->html : b.lpTarget->body;
    ASSERT_TRUE(stored.has_value());
    const std::string expected =
        fHtml ? existing + c_htmlSeparator + WithLineBreaks(signature) : existing + c_plainSeparator + signature;
    EXPECT_EQ(expected.size(), stored->size());
    EXPECT_TRUE(SameLongText(expected, *stored)) << "the stored body differs from the expected one";
    if (fHtml) {
        EXPECT_EQ(c_szTargetBody, b.lpTarget->body.value_or("(none)"));
    }
}

INSTANTIATE_TEST_SUITE_P(TargetKinds, BigBodyTest, testing::Values(BigCase{"Plain", false}, BigCase{"Html", true}),
    testing::PrintToStringParamName());

}  // namespace
