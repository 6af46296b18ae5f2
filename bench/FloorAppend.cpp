/*
 * Replays the store calls of an append with the bytes to write already worked out, which leaves
 * the cost of the store and of moving the data. Both messages are opened, the HTML or else the
 * plain body is chosen, one prepared piece is written per read, and the message is synced and
 * saved. A separate copy loop leaves the store out altogether.
 */
#include "FloorAppend.h"

#include <cstring>

#include "autosig/ActionRules.h"
#include "mapi/MapiHolders.h"

namespace bench {

// Kept out of line so that a profiler sees it as a function of its own, as it sees the action's.
__attribute__((noinline)) HRESULT FloorAppend(LPMAPISESSION lpSession, ULONG cbSignatureEntryID,
    LPENTRYID lpSignatureEntryID, ULONG cbEntryID, LPENTRYID lpEntryID, const WrittenPieces& written)
{
    ComRef<IMessage> lpSignatureMessage;
    ComRef<IMessage> lpMessage;
    ComRef<IStream> lpBodyStream;
    ComRef<IStream> lpSignatureStream;
    ULONG ulObjType = 0;

    HRESULT hr = lpSession->OpenEntry(cbSignatureEntryID, lpSignatureEntryID, &IID_IMessage, MAPI_MODIFY, &ulObjType,
        AsUnknownOut(lpSignatureMessage));
    if (FAILED(hr)) return hr;
    hr = lpSession->OpenEntry(cbEntryID, lpEntryID, &IID_IMessage, MAPI_MODIFY, &ulObjType, AsUnknownOut(lpMessage));
    if (FAILED(hr)) return hr;
    // The HTML body is asked for first, as appending must.
    bool fHtml = true;
    hr = lpMessage->OpenProperty(PR_BODY_HTML_A, &IID_IStream, STGM_WRITE, MAPI_MODIFY, AsUnknownOut(lpBodyStream));
    // A failure here is no error yet: it means falling back to the plain body, and fHtml then
    // picks the separator to match.
    if (FAILED(hr)) {
        fHtml = false;
        hr = lpMessage->OpenProperty(PR_BODY_A, &IID_IStream, STGM_WRITE, MAPI_MODIFY, AsUnknownOut(lpBodyStream));
        if (FAILED(hr)) return hr;
    }
    hr = lpSignatureMessage->OpenProperty(
        PR_BODY_A, &IID_IStream, STGM_READ, MAPI_MODIFY, AsUnknownOut(lpSignatureStream));
    if (FAILED(hr)) return hr;
    LARGE_INTEGER liZero{};
    lpBodyStream->Seek(liZero, STREAM_SEEK_END, nullptr);
    lpSignatureStream->Seek(liZero, STREAM_SEEK_SET, nullptr);
    if (fHtml)
        lpBodyStream->Write(c_szHtmlSeparator, sizeof c_szHtmlSeparator - 1, nullptr);
    else
        lpBodyStream->Write(c_szPlainSeparator, sizeof c_szPlainSeparator - 1, nullptr);

    // Filled by each read but not used further; the bytes written come from the prepared pieces.
    BYTE abChunk[cbSignatureChunk];
    const BYTE* pbPiece = written.pb;
    for (size_t i = 0;; ++i) {
        ULONG cbRead = 0;
        hr = lpSignatureStream->Read(abChunk, sizeof abChunk, &cbRead);
        // Tested after the read, so the closing empty read is made too: 400 bytes take two reads
        // with a write each, then a third that ends the loop. The test on i keeps acb within its
        // bounds.
        if (hr != S_OK || cbRead == 0 || i == written.c) break;
        lpBodyStream->Write(pbPiece, written.acb[i], nullptr);
        pbPiece += written.acb[i];
    }

    // Committed before the sync, so that RTFSync works on the body with the signature in it.
    lpBodyStream->Commit(STGC_DEFAULT);
    BOOL fUpdated = FALSE;
    RTFSync(lpMessage.Get(), RTF_SYNC_RTF_CHANGED | RTF_SYNC_BODY_CHANGED, &fUpdated);
    if (fUpdated) {
        SPropValue spvInSync{};
        spvInSync.ulPropTag = PR_RTF_IN_SYNC;
        spvInSync.Value.b = FALSE;
        MapiBuf<SPropProblemArray> lpProblems;
        lpMessage->SetProps(1, &spvInSync, lpProblems.Out());
    }
    hr = lpMessage->SaveChanges(KEEP_OPEN_READWRITE);

    // Given back in the order appending gives them back.
    lpBodyStream.Reset();
    lpSignatureStream.Reset();
    lpMessage.Reset();
    lpSignatureMessage.Reset();
    return hr;
}

__attribute__((noinline)) void CopyInPieces(const BYTE* pbFrom, size_t cb, BYTE* pbTo)
{
    // The last piece may be shorter: 450 bytes go as 200, 200 and 50, and cb of 0 copies nothing.
    for (size_t i = 0; i < cb; i += cbSignatureChunk)
        std::memcpy(pbTo + i, pbFrom + i, cb - i < cbSignatureChunk ? cb - i : cbSignatureChunk);
}

}  // namespace bench
