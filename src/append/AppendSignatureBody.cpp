#include "append/AppendSignatureBody.h"

#include <cstring>

#include "autosig/ActionRules.h"
#include "mapi/ErrorBox.h"
#include "mapi/MapiHolders.h"

namespace {

// The texts of the boxes as the host shows them, "sysnc" and the trailing blank included:
// callers rely on them word for word.
const char c_szSignatureDenied[] = "Failed to open write Object 1";
const char c_szSignatureNotOpened[] = "Failed to open Prop Object 1";
const char c_szTargetDenied[] = "Failed to open write Object";
const char c_szTargetNotOpened[] = "Failed to open Prop Object";
const char c_szSeekToEndFailed[] = "Failed to Seek stream to end";
const char c_szSeekFromBeginFailed[] = "Failed to Seek stream from begin";
const char c_szWriteFailed[] = "Failed to write signature";
const char c_szSyncFailed[] = "Failed to sysnc Msg";
const char c_szSaveFailed[] = "Failed to save signature ";

const ULONG cbReadMax = cbSignatureChunk;  // the most one Read is asked for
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

// Opens a message for modification into lpMessage. A refusal (E_ACCESSDENIED) shows szDenied
// before szFailed, every other failure szFailed alone.
HRESULT OpenMessage(LPMAPISESSION lpSession, ULONG cbEntryID, LPENTRYID lpEntryID, ComRef<IMessage>& lpMessage,
    LPCSTR szDenied, LPCSTR szFailed)
{
    ULONG ulObjType = 0;
    const HRESULT hr =
        lpSession->OpenEntry(cbEntryID, lpEntryID, &IID_IMessage, MAPI_MODIFY, &ulObjType, AsUnknownOut(lpMessage));
    if (hr == E_ACCESSDENIED) ShowErrorBox(szDenied);
    if (FAILED(hr)) return FailWithBox(hr, szFailed);
    return hr;
}

// Opens the target's HTML body when it has one, else its plain one (*pfHtml says which), and the
// signature's plain body. A missing body is never created; these failures show no box.
HRESULT OpenBodies(AppendHold& hold, bool* pfHtml)
{
    *pfHtml = true;
    HRESULT hr = hold.lpMessage->OpenProperty(
        PR_BODY_HTML_A, &IID_IStream, STGM_WRITE, MAPI_MODIFY, AsUnknownOut(hold.lpBodyStream));
    if (FAILED(hr)) {
        *pfHtml = false;
        hr = hold.lpMessage->OpenProperty(
            PR_BODY_A, &IID_IStream, STGM_WRITE, MAPI_MODIFY, AsUnknownOut(hold.lpBodyStream));
        if (FAILED(hr)) return hr;
    }
    return hold.lpSignatureMessage->OpenProperty(
        PR_BODY_A, &IID_IStream, STGM_READ, MAPI_MODIFY, AsUnknownOut(hold.lpSignatureStream));
}

// Puts the target's body at its end and the signature's at its start.
HRESULT PositionStreams(AppendHold& hold)
{
    LARGE_INTEGER liZero{};
    HRESULT hr = hold.lpBodyStream->Seek(liZero, STREAM_SEEK_END, nullptr);
    if (FAILED(hr)) return FailWithBox(hr, c_szSeekToEndFailed);
    hr = hold.lpSignatureStream->Seek(liZero, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return FailWithBox(hr, c_szSeekFromBeginFailed);
    return hr;
}

// Writes the separator, then the signature in chunks of at most cbReadMax bytes, one Write each;
// into an HTML body with its line feeds as "<BR>", unless its first chunk holds the marker.
// Anything that fails to go into the body leaves a hole in it: nothing is saved then.
HRESULT CopySignature(AppendHold& hold, bool fHtml)
{
    const char* const szSeparator = fHtml ? c_szHtmlSeparator : c_szPlainSeparator;
    HRESULT hr = hold.lpBodyStream->Write(szSeparator, static_cast<ULONG>(std::strlen(szSeparator)), nullptr);
    if (FAILED(hr)) return FailWithBox(hr, c_szWriteFailed);

    BYTE abRead[cbReadMax];
    BYTE abConverted[cbConvertedMax];
    bool fConvert = fHtml;
    for (bool fFirst = true;; fFirst = false) {
        ULONG cbRead = 0;
        hr = hold.lpSignatureStream->Read(abRead, cbReadMax, &cbRead);
        if (FAILED(hr)) return FailWithBox(hr, c_szWriteFailed);
        // A success code other than S_OK ends the copy; what that read delivered is dropped.
        if (hr != S_OK || cbRead == 0) return hr;
        if (cbRead > cbReadMax) cbRead = cbReadMax;  // never trust a count beyond the buffer

        // Only the first chunk decides whether the signature is HTML already.
        if (fFirst && IsHtmlSignature(abRead, cbRead)) fConvert = false;

        const BYTE* pbChunk = abRead;
        ULONG cbChunk = cbRead;
        if (fConvert) pbChunk = ConvertLineFeeds(abRead, &cbChunk, abConverted);
        hr = hold.lpBodyStream->Write(pbChunk, cbChunk, nullptr);
        if (FAILED(hr)) return FailWithBox(hr, c_szWriteFailed);
    }
}

// Commits the target's body, keeps its RTF body in step and saves it.
HRESULT SaveTarget(AppendHold& hold)
{
    HRESULT hr = hold.lpBodyStream->Commit(STGC_DEFAULT);
    if (FAILED(hr)) return FailWithBox(hr, c_szWriteFailed);

    BOOL fUpdated = FALSE;
    hr = RTFSync(hold.lpMessage.Get(), RTF_SYNC_RTF_CHANGED | RTF_SYNC_BODY_CHANGED, &fUpdated);
    if (FAILED(hr)) return FailWithBox(hr, c_szSyncFailed);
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
    if (FAILED(hr)) return FailWithBox(hr, c_szSaveFailed);
    return hr;
}

}  // namespace

HRESULT AppendSignatureBody(LPMAPISESSION lpSession, ULONG cbSignatureEntryID, LPENTRYID lpSignatureEntryID,
    ULONG cbEntryID, LPENTRYID lpEntryID)
{
    AppendHold hold;
    // The signature is only read, yet it is opened for modification: one the user may not
    // modify is refused.
    HRESULT hr = OpenMessage(lpSession, cbSignatureEntryID, lpSignatureEntryID, hold.lpSignatureMessage,
        c_szSignatureDenied, c_szSignatureNotOpened);
    if (FAILED(hr)) return hr;
    hr = OpenMessage(lpSession, cbEntryID, lpEntryID, hold.lpMessage, c_szTargetDenied, c_szTargetNotOpened);
    if (FAILED(hr)) return hr;

    bool fHtml = false;
    hr = OpenBodies(hold, &fHtml);
    if (FAILED(hr)) return hr;
    hr = PositionStreams(hold);
    if (FAILED(hr)) return hr;
    hr = CopySignature(hold, fHtml);
    if (FAILED(hr)) return hr;
    return SaveTarget(hold);
}
