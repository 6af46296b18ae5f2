#include "BenchWorld.h"

#include <cstdio>

#include "append/AppendSignatureBody.h"
#include "append/SignatureDraw.h"
#include "autosig/ActionRules.h"

extern "C" ICustomAction* WINAPI ExchEntryPoint();

namespace bench {
namespace {

const char szPlainBody[] = "Hello,\r\nthe figures are attached.\r\n";
const char szHtmlBody[] = "<html><body><p>Hello,</p><p>the figures are attached.</p></body></html>";
// Words without '<', so that no run of them is an HTML marker.
const char szWords[] = "Kind regards, the sales team of the north office. Call us any day. ";

}  // namespace

std::vector<Position> Positions()
{
    std::vector<Position> positions;
    for (ULONG cMessages : acMessages) {
        // Capped at the draw's reach, because ClockFor searches until the draw gives n and would
        // find no end for a position beyond it.
        const ULONG nLast = cMessages < cSignaturesReachable ? cMessages : ULONG(cSignaturesReachable);
        for (const ULONG n : {ULONG(1), ULONG(100), ULONG(101), nLast}) {
            if (n > nLast) continue;
            bool fSeen = false;
            // A folder of 1 offers 1 twice, as the first and as the last position, and skips 100
            // and 101; keeping it once avoids two benchmarks of one name.
            for (const Position& p : positions) fSeen = fSeen || (p.cMessages == cMessages && p.n == n);
            if (!fSeen) positions.push_back({cMessages, n});
        }
    }
    return positions;
}

std::string SizeName(size_t cb)
{
    // Only whole multiples take the larger unit, so no digits are lost: 4096 gives "4 KiB", but
    // 1536 stays "1536 B".
    if (cb >= (1 << 20) && cb % (1 << 20) == 0) return std::to_string(cb >> 20) + " MiB";
    if (cb >= (1 << 10) && cb % (1 << 10) == 0) return std::to_string(cb >> 10) + " KiB";
    return std::to_string(cb) + " B";
}

const char* TargetName(Target target)
{
    return target == Target::Plain ? "plain" : "html";
}

const char* BreaksName(Breaks breaks)
{
    switch (breaks) {
    case Breaks::None: return "none";
    case Breaks::Every40: return "lf40";
    default: return "lf";
    }
}

bool ParseTarget(const std::string& text, Target* pTarget)
{
    // Comparing with TargetName keeps the accepted words equal to the printed ones; without a
    // match *pTarget stays as it was.
    for (Target t : {Target::Plain, Target::Html}) {
        if (text == TargetName(t)) {
            *pTarget = t;
            return true;
        }
    }
    return false;
}

bool ParseBreaks(const std::string& text, Breaks* pBreaks)
{
    for (Breaks b : {Breaks::None, Breaks::Every40, Breaks::Only}) {
        if (text == BreaksName(b)) {
            *pBreaks = b;
            return true;
        }
    }
    return false;
}

std::string SignatureText(size_t cb, Breaks breaks)
{
    std::string text(cb, '\n');
    if (breaks == Breaks::Only) return text;
    const size_t cWords = sizeof(szWords) - 1;
    for (size_t i = 0; i < cb; ++i) {
        // Leaves the feed from the initial fill at offsets 39, 79, 119 and so on, so 200 bytes
        // hold five, the last at 199.
        if (breaks == Breaks::Every40 && i % 40 == 39) continue;
        text[i] = szWords[i % cWords];
    }
    return text;
}

AppendWorld::AppendWorld(Target target, Breaks breaks, size_t cbSignature)
    : signatureText(SignatureText(cbSignature, breaks)), copyTarget(cbSignature)
{
    // The text holds no HTML marker, so an HTML target gets every line feed as a line break.
    for (size_t i = 0; i < signatureText.size(); i += cbSignatureChunk) {
        const size_t cbBefore = written.size();
        for (size_t j = i; j < i + cbSignatureChunk && j < signatureText.size(); ++j) {
            if (target == Target::Html && signatureText[j] == '\n')
                written += c_szLineBreak;
            else
                written += signatureText[j];
        }
        // The length after conversion, not that read: 200 bytes with five feeds become 195 + 5 * 4
        // = 215 for an HTML target. An empty signature leaves no pieces.
        pieceSizes.push_back(static_cast<ULONG>(written.size() - cbBefore));
    }
    standin::Store& store = world.AddStore("Default");
    lpSignature = &store.root.AddFolder("Signature").AddFolder("Sales").AddMessage("Regards", signatureText);
    standin::Folder& inbox = store.root.AddFolder("Inbox");
    lpTarget = target == Target::Plain ? &inbox.AddMessage("Figures", std::string(szPlainBody))
                                       : &inbox.AddMessage("Figures", std::nullopt, std::string(szHtmlBody));
    // The store's RTF rendering reads the whole body, so it would charge the store's work on a
    // longer body to the action: here RTFSync answers "nothing changed" at once, for both sides.
    lpTarget->rtfSyncReports = false;
    signatureId = world.EntryIdOf(*lpSignature);
    targetId = world.EntryIdOf(*lpTarget);
    lpSession = world.OpenSession();
}

AppendWorld::~AppendWorld()
{
    // Runs before the members are destroyed, so the session goes while its world still stands.
    if (lpSession) lpSession->Release();
}

HRESULT AppendWorld::Append()
{
    return AppendSignatureBody(lpSession, static_cast<ULONG>(signatureId.size()),
        reinterpret_cast<LPENTRYID>(signatureId.data()), static_cast<ULONG>(targetId.size()),
        reinterpret_cast<LPENTRYID>(targetId.data()));
}

HRESULT AppendWorld::Floor()
{
    const WrittenPieces pieces{reinterpret_cast<const BYTE*>(written.data()), pieceSizes.data(), pieceSizes.size()};
    return FloorAppend(lpSession, static_cast<ULONG>(signatureId.size()),
        reinterpret_cast<LPENTRYID>(signatureId.data()), static_cast<ULONG>(targetId.size()),
        reinterpret_cast<LPENTRYID>(targetId.data()), pieces);
}

void AppendWorld::Copy()
{
    CopyInPieces(reinterpret_cast<const BYTE*>(signatureText.data()), signatureText.size(), copyTarget.data());
}

void AppendWorld::ResetTarget()
{
    // An HTML target was made without a plain body, so each body is put back only where there is
    // one.
    if (lpTarget->body) *lpTarget->body = szPlainBody;
    if (lpTarget->html) *lpTarget->html = szHtmlBody;
    lpTarget->rtf.reset();
    lpTarget->rtfInSync.reset();
    lpTarget->saves = 0;
}

// Tries seeds upward from a fixed start and returns the first that draws n; n must be a position
// that the draw can give for this folder size.
uint32_t ClockFor(ULONG cMessages, ULONG n)
{
    for (uint32_t seed = 1700000000u;; ++seed)
        if (DrawPosition(seed, cMessages) == n) return seed;
}

ExecuteWorld::ExecuteWorld(ULONG cMessages) : folderName("Sales")
{
    standin::Store& store = world.AddStore("Default");
    standin::Folder& signature = store.root.AddFolder("Signature");
    signature.AddFolder("Private");
    lpSignatures = &signature.AddFolder("Sales");
    signature.AddFolder("Support");
    for (ULONG i = 1; i <= cMessages; ++i) {
        char szName[16];
        // Five padded digits keep the names the same length, "sig 00001" like "sig 40000", so a
        // name takes as many bytes at any position.
        std::snprintf(szName, sizeof szName, "sig %05lu", static_cast<unsigned long>(i));
        lpSignatures->AddMessage(szName, "Kind regards,\r\n" + std::string(szName) + "\r\n");
    }
    lpTarget = &store.root.AddFolder("Inbox").AddMessage("Figures", std::string(szPlainBody));
    targetId = world.EntryIdOf(*lpTarget);
    lpAction = ExchEntryPoint();
}

ExecuteWorld::~ExecuteWorld()
{
    if (lpAction) lpAction->Release();
}

HRESULT ExecuteWorld::OpenSignatureSet(LPMAPISESSION* lppSession, LPMAPIFOLDER* lppFolder)
{
    *lppFolder = nullptr;
    *lppSession = world.OpenSession();
    if (!*lppSession) return MAPI_E_NOT_ENOUGH_MEMORY;
    std::vector<BYTE> id = world.EntryIdOf(*lpSignatures);
    ULONG ulObjType = 0;
    // If this fails, the session is still handed out, so the caller has to release it either way.
    return (*lppSession)
        ->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<LPENTRYID>(id.data()), nullptr,
            MAPI_DEFERRED_ERRORS, &ulObjType, reinterpret_cast<LPUNKNOWN*>(lppFolder));
}

// n runs from 1 to the folder's size: position 1000 is element 999.
void ExecuteWorld::SetSignatureBody(ULONG n, std::string text)
{
    lpSignatures->messages[n - 1]->body = std::move(text);
}

HRESULT ExecuteWorld::Execute()
{
    if (!lpAction) return E_OUTOFMEMORY;
    return lpAction->Execute(
        &host, folderName.data(), static_cast<ULONG>(targetId.size()), reinterpret_cast<LPENTRYID>(targetId.data()));
}

// The target is made with a plain body here, so the body is written without a test.
void ExecuteWorld::ResetTarget()
{
    *lpTarget->body = szPlainBody;
    lpTarget->rtf.reset();
    lpTarget->rtfInSync.reset();
    lpTarget->saves = 0;
}

}  // namespace bench
