#include "append/AppendSignatureBody.h"

#include <cstring>
#include <string_view>

#include "mapi/ErrorBox.h"
#include "mapi/MapiHolders.h"

namespace {

const char c_szHtmlSeparator[] = "<HTML><BR>----<BR></HTML>";
const char c_szPlainSeparator[] = "\r\n----\r\n";
const char c_szLineBreak[] = "<BR>";

const ULONG cbReadMax = 200;  // the most one Read is asked for
const ULONG cbLineBreak = sizeof(c_szLineBreak) - 1;
// A chunk of nothing but line feeds grows to this when converted.
const ULONG cbConvertedMax = cbReadMax * cbLineBreak;

// What one call holds. The host relies on the order in which it is given back (target body,
// signature body, target message, signature message), which is not the order of opening, so
// the destructor spells it out instead of leaning on the order of declaration.
struct AppendHold {
    ComRef<IMessage> lpSignatureMessage;
    ComRef<IMessage> lpMessage;
    ComRef<IStream> lpBodyStream;
    ComRef<IStream> lpSignatureStream;

    AppendHold() = default;
    AppendHold(const AppendHold&) = delete;
    AppendHold& operator=(const AppendHold&) = delete;
    ~AppendHold()
    {
        lpBodyStream.Reset();
        lpSignatureStream.Reset();
        lpMessage.Reset();
        lpSignatureMessage.Reset();
    }
};

// True when the bytes hold "<html>" or "<HTML>", in exactly that letter case. The length is
// given, so a zero byte inside a signature does not end the search.
bool HoldsHtmlMarker(const BYTE* pb, ULONG cb)
{
    const std::string_view text(reinterpret_cast<const char*>(pb), cb);
    return text.find("<html>") != std::string_view::npos || text.find("<HTML>") != std::string_view::npos;
}

// The bytes to write for a chunk of an HTML signature: the chunk as read when it holds no line
// feed, else the chunk converted into abOut with every line feed as "<BR>". *pcb is the chunk's
// length on entry and the length to write on return.
const BYTE* ConvertLineFeeds(const BYTE* pbChunk, ULONG* pcb, BYTE (&abOut)[cbConvertedMax])
{
    const BYTE* pbIn = pbChunk;
    const BYTE* const pbEnd = pbChunk + *pcb;
    const void* pvFeed = std::memchr(pbIn, '\n', *pcb);
    if (!pvFeed) return pbChunk;
    BYTE* pbOut = abOut;
    for (; pvFeed; pvFeed = std::memchr(pbIn, '\n', static_cast<size_t>(pbEnd - pbIn))) {
        const size_t cbRun = static_cast<size_t>(static_cast<const BYTE*>(pvFeed) - pbIn);
        std::memcpy(pbOut, pbIn, cbRun);
        std::memcpy(pbOut + cbRun, c_szLineBreak, cbLineBreak);
        pbOut += cbRun + cbLineBreak;
        pbIn += cbRun + 1;
    }
    std::memcpy(pbOut, pbIn, static_cast<size_t>(pbEnd - pbIn));  // what follows the last line feed
    pbOut += pbEnd - pbIn;
    *pcb = static_cast<ULONG>(pbOut - abOut);
    return abOut;
}

}  // namespace

HRESULT AppendSignatureBody(LPMAPISESSION lpSession, ULONG cbSignatureEntryID, LPENTRYID lpSignatureEntryID,
    ULONG cbEntryID, LPENTRYID lpEntryID)
{
    AppendHold hold;
    ULONG ulObjType = 0;

    // The signature is only read, yet it is opened for modification: one the user may not
    // modify is refused.
    HRESULT hr = lpSession->OpenEntry(cbSignatureEntryID, lpSignatureEntryID, &IID_IMessage, MAPI_MODIFY, &ulObjType,
        AsUnknownOut(hold.lpSignatureMessage));
    if (FAILED(hr)) {
        if (hr == E_ACCESSDENIED) ShowErrorBox("Failed to open write Object 1");
        ShowErrorBox("Failed to open Prop Object 1");
        return hr;
    }
    hr = lpSession->OpenEntry(cbEntryID, lpEntryID, &IID_IMessage, MAPI_MODIFY, &ulObjType,
        AsUnknownOut(hold.lpMessage));
    if (FAILED(hr)) {
        if (hr == E_ACCESSDENIED) ShowErrorBox("Failed to open write Object");
        ShowErrorBox("Failed to open Prop Object");
        return hr;
    }

    // The HTML body when there is one, else the plain one; a missing body is never created.
    bool fHtml = true;
    hr = hold.lpMessage->OpenProperty(PR_BODY_HTML_A, &IID_IStream, STGM_WRITE, MAPI_MODIFY,
        AsUnknownOut(hold.lpBodyStream));
    if (FAILED(hr)) {
        fHtml = false;
        hr = hold.lpMessage->OpenProperty(PR_BODY_A, &IID_IStream, STGM_WRITE, MAPI_MODIFY,
            AsUnknownOut(hold.lpBodyStream));
        if (FAILED(hr)) return hr;
    }
    hr = hold.lpSignatureMessage->OpenProperty(PR_BODY_A, &IID_IStream, STGM_READ, MAPI_MODIFY,
        AsUnknownOut(hold.lpSignatureStream));
    if (FAILED(hr)) return hr;

    LARGE_INTEGER liZero{};
    hr = hold.lpBodyStream->Seek(liZero, STREAM_SEEK_END, nullptr);
    if (FAILED(hr)) {
        ShowErrorBox("Failed to Seek stream to end");
        return hr;
    }
    hr = hold.lpSignatureStream->Seek(liZero, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        ShowErrorBox("Failed to Seek stream from begin");
        return hr;
    }

    // Anything that fails to go into the body leaves a hole in it: nothing is saved then.
    if (fHtml) {
        hr = hold.lpBodyStream->Write(c_szHtmlSeparator, sizeof(c_szHtmlSeparator) - 1, nullptr);
    } else {
        hr = hold.lpBodyStream->Write(c_szPlainSeparator, sizeof(c_szPlainSeparator) - 1, nullptr);
    }
    if (FAILED(hr)) {
        ShowErrorBox("Failed to write signature");
        return hr;
    }

    BYTE abRead[cbReadMax];
    BYTE abConverted[cbConvertedMax];
    enum { markerUnknown, markerFound, markerNone } marker = markerUnknown;
    for (;;) {
        ULONG cbRead = 0;
        hr = hold.lpSignatureStream->Read(abRead, cbReadMax, &cbRead);
        // A success code other than S_OK ends the copy; what that read delivered is dropped.
        if (hr != S_OK || cbRead == 0) break;
        if (cbRead > cbReadMax) cbRead = cbReadMax;  // never trust a count beyond the buffer

        // Only the first chunk decides whether the signature is HTML already.
        if (marker == markerUnknown) marker = HoldsHtmlMarker(abRead, cbRead) ? markerFound : markerNone;

        const BYTE* pbChunk = abRead;
        ULONG cbChunk = cbRead;
        if (fHtml && marker == markerNone) pbChunk = ConvertLineFeeds(abRead, &cbChunk, abConverted);
        hr = hold.lpBodyStream->Write(pbChunk, cbChunk, nullptr);
        if (FAILED(hr)) {
            ShowErrorBox("Failed to write signature");
            return hr;
        }
    }
    if (FAILED(hr)) {
        ShowErrorBox("Failed to write signature");
        return hr;
    }
    hr = hold.lpBodyStream->Commit(STGC_DEFAULT);
    if (FAILED(hr)) {
        ShowErrorBox("Failed to write signature");
        return hr;
    }

    BOOL fUpdated = FALSE;
    hr = RTFSync(hold.lpMessage.Get(), RTF_SYNC_RTF_CHANGED | RTF_SYNC_BODY_CHANGED, &fUpdated);
    if (FAILED(hr)) {
        ShowErrorBox("Failed to sysnc Msg");
        return hr;
    }
    if (fUpdated) {
        SPropValue spvInSync{};
        spvInSync.ulPropTag = PR_RTF_IN_SYNC;
        spvInSync.Value.b = FALSE;
        MapiBuf<SPropProblemArray> lpProblems;
        // Not looked at: the save below is what decides the outcome.
        hold.lpMessage->SetProps(1, &spvInSync, lpProblems.Out());
        lpProblems.Reset();
    }

    hr = hold.lpMessage->SaveChanges(KEEP_OPEN_READWRITE);
    if (FAILED(hr)) ShowErrorBox("Failed to save signature ");
    return hr;
}
