// Appends arbitrary signature bodies to targets of both kinds, with streams that deliver fewer
// bytes per read than asked, and checks what the store keeps against the append rules as they
// are written down here and in the tests' own literals (ActionLiterals.h), apart from the
// product's own code.
//
// An input is
//   byte 0      bit 0 set: an HTML target (PR_BODY_HTML_A and PR_BODY_A); clear: PR_BODY_A only
//   byte 1      the most bytes one read delivers; 0: as many as asked
//   bytes 2, 3  the length of the target's existing body, low byte first (cut to what follows)
//   then        the target's existing body, then the signature body (both may hold any byte)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ActionLiterals.h"
#include "append/AppendSignatureBody.h"
#include "standin/audit.h"
#include "standin/ui.h"
#include "standin/world.h"

namespace {

const std::string c_htmlTargetPlainBody = "the plain body of an HTML message\r\n";

struct Input {
    bool fHtml = false;
    size_t cbReadLimit = 0;
    std::string existing;
    std::string signature;
};

Input Parse(const uint8_t* pb, size_t cb)
{
    Input in;
    if (cb > 0) in.fHtml = (pb[0] & 1) != 0;
    if (cb > 1) in.cbReadLimit = pb[1];
    size_t cbExisting = 0;
    if (cb > 3) cbExisting = pb[2] | static_cast<size_t>(pb[3]) << 8;
    const size_t iData = cb < 4 ? cb : 4;
    const char* p = reinterpret_cast<const char*>(pb);
    if (cbExisting > cb - iData) cbExisting = cb - iData;
    in.existing.assign(p + iData, cbExisting);
    in.signature.assign(p + iData + cbExisting, cb - iData - cbExisting);
    return in;
}

// The body the target is to keep. The separator goes behind the existing body. Only the bytes the
// first read delivers are searched for a marker, in exact case; an HTML target whose signature
// has none there gets every line feed of the signature as a line break, a plain target never.
std::string ExpectedBody(const Input& in)
{
    if (!in.fHtml) return in.existing + c_plainSeparator + in.signature;
    size_t cbFirst = in.signature.size() < cbChunk ? in.signature.size() : cbChunk;
    if (in.cbReadLimit && in.cbReadLimit < cbFirst) cbFirst = in.cbReadLimit;
    const bool fMarker = HoldsMarker(in.signature.substr(0, cbFirst));
    return in.existing + c_htmlSeparator + (fMarker ? in.signature : WithLineBreaks(in.signature));
}

std::string Show(const std::optional<std::string>& s)
{
    if (!s) return "(none)";
    std::string out = "\"";
    for (unsigned char c : *s) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\x%02X", c);
            out += sz;
        }
    }
    return out + "\"";
}

[[noreturn]] void Finding(
    const char* szWhat, const std::optional<std::string>& expected, const std::optional<std::string>& actual)
{
    std::fprintf(stderr, "append_fuzz: %s\n  expected %s\n  actual   %s\n", szWhat, Show(expected).c_str(),
        Show(actual).c_str());
    std::abort();
}

void Check(bool f, const char* szWhat)
{
    if (!f) Finding(szWhat, std::nullopt, std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    const Input in = Parse(pb, cb);
    standin::Reset();
    standin::LimitReads(static_cast<ULONG>(in.cbReadLimit));
    {
        standin::World world;
        standin::Folder& root = world.AddStore("Default").root;
        standin::Message& target = in.fHtml
            ? root.AddFolder("Inbox").AddMessage("Target", c_htmlTargetPlainBody, in.existing)
            : root.AddFolder("Inbox").AddMessage("Target", in.existing);
        standin::Message& signature = world.AddSignatureRoot().AddFolder("Work").AddMessage("Sig", in.signature);

        std::vector<BYTE> eidSignature = world.EntryIdOf(signature);
        std::vector<BYTE> eidTarget = world.EntryIdOf(target);
        LPMAPISESSION lpSession = world.OpenSession();
        Check(lpSession != nullptr, "no session");
        const HRESULT hr = AppendSignatureBody(lpSession, static_cast<ULONG>(eidSignature.size()),
            reinterpret_cast<LPENTRYID>(eidSignature.data()), static_cast<ULONG>(eidTarget.size()),
            reinterpret_cast<LPENTRYID>(eidTarget.data()));
        lpSession->Release();

        Check(hr == S_OK, "the append did not end with S_OK");
        Check(standin::ui::Boxes().empty(), "a message box was shown");
        for (const standin::Call& call : standin::Calls())
            if (call.op == "IStream::Read")
                Check(call.rows > 0 && static_cast<size_t>(call.rows) <= cbChunk, "a read of more than a chunk");

        const std::string expected = ExpectedBody(in);
        if (in.fHtml) {
            if (target.html != expected) Finding("the HTML body", expected, target.html);
            if (target.body != c_htmlTargetPlainBody)
                Finding("the plain body of the HTML target", c_htmlTargetPlainBody, target.body);
        } else {
            if (target.body != expected) Finding("the plain body", expected, target.body);
            Check(!target.html, "a plain target gained an HTML body");
        }
        Check(target.saves == 1, "the target was not saved exactly once");
        Check(target.rtfInSync == false, "PR_RTF_IN_SYNC was not cleared");
        if (signature.body != in.signature) Finding("the signature message", in.signature, signature.body);
        Check(!signature.html && signature.saves == 0, "the signature message was changed");

        std::string why;
        if (!standin::AuditClean(&why)) Finding("the audit", std::string(), why);
    }
    standin::Reset();
    return 0;
}
