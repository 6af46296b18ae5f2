#include "append/AppendSignatureBody.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// Line feeds are converted 32 bytes at a time with SSE2: always on x86-64; on 32-bit x86 where
// the processor has it, asked at run time, so the module still loads and converts on any i686.
#if defined(__SSE2__)
#define AUTOSIG_BLOCKS 1
#define AUTOSIG_SSE2_CODE
#define AUTOSIG_SSE2_INLINE inline
#elif defined(__i386__) && defined(__GNUC__)
#define AUTOSIG_BLOCKS 1
#define AUTOSIG_BLOCKS_AT_RUN_TIME 1
// The 32-bit stack is kept only 4-byte aligned: the block code realigns it on entry.
#define AUTOSIG_SSE2_CODE __attribute__((target("sse2"), force_align_arg_pointer))
#define AUTOSIG_SSE2_INLINE __attribute__((target("sse2"), always_inline)) inline
#endif
#if defined(AUTOSIG_BLOCKS)
#include <emmintrin.h>
#endif

#include "mapi/ErrorBox.h"
#include "mapi/MapiHolders.h"

namespace {

const char c_szHtmlSeparator[] = "<HTML><BR>----<BR></HTML>";
const char c_szPlainSeparator[] = "\r\n----\r\n";
const char c_szLineBreak[] = "<BR>";

const ULONG cbReadMax = 200;  // the most one Read is asked for
const ULONG cbLineBreak = sizeof(c_szLineBreak) - 1;
// A chunk of nothing but line feeds grows to this when converted.
const ULONG cbChunkMax = cbReadMax * cbLineBreak;
// The bytes the block conversion takes in one step.
const ULONG cbStep = 32;
// Room behind the chunk area for the step behind a chunk's end, which the block conversion
// clears and may load: every other load ends within a step of a line feed, which lies in the chunk.
const ULONG cbSlack = cbStep;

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

// Turns the line feeds of the bytes from pbIn to pbEnd into "<BR>", byte by byte. Returns where
// the next byte would go.
BYTE* ConvertBytes(const BYTE* pbIn, const BYTE* pbEnd, BYTE* pbOut)
{
    for (; pbIn < pbEnd; ++pbIn) {
        if (*pbIn == '\n') {
            std::memcpy(pbOut, c_szLineBreak, cbLineBreak);
            pbOut += cbLineBreak;
        } else {
            *pbOut++ = *pbIn;
        }
    }
    return pbOut;
}

#if defined(AUTOSIG_BLOCKS)
// The place of the lowest bit set in mask, which is not 0, as a pointer-wide offset. The
// compiler's own count is an int, which GCC widens with further instructions on every use.
AUTOSIG_SSE2_INLINE size_t LowestBit(unsigned mask)
{
    size_t i;
#if defined(__x86_64__)
    // A 32-bit result clears the upper half.
    __asm__("bsfl %1, %k0" : "=r"(i) : "r"(mask) : "cc");
#else
    __asm__("bsfl %1, %0" : "=r"(i) : "r"(mask) : "cc");
#endif
    return i;
}

// The step at pbIn, stored at pbOut, has a line feed at pbIn + i: writes "<BR>" in its place and
// the 32 bytes behind it again, 3 bytes further on, and returns where the step's start has moved.
AUTOSIG_SSE2_INLINE BYTE* ConvertFeed(const BYTE* pbIn, BYTE* pbOut, size_t i)
{
    std::memcpy(pbOut + i, c_szLineBreak, cbLineBreak);
    pbOut += cbLineBreak - 1;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pbOut + i + 1),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pbIn + i + 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pbOut + i + 17),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pbIn + i + 17)));
    return pbOut;
}

// Converts the bytes from pbIn to pbEnd 32 at a time, and leaves in *ppbIn where it stopped.
// A step stores its 32 bytes where they would go if they held no line feed; then, for each line
// feed, it writes "<BR>" in its place and stores the 32 bytes behind it again, 3 bytes further on.
// What a store puts beyond the next line feed or the step's end is overwritten by the stores
// after it. The step behind pbEnd holds no line feed (the caller clears it), so the last step may
// run past the end. The chunk is at most cbReadMax bytes; where pbOut starts less than cbGapMin
// (below) behind pbIn, all of it goes byte by byte (the caller's area puts it 600 bytes behind).
AUTOSIG_SSE2_CODE BYTE* ConvertBlocks(BYTE** ppbIn, BYTE* pbEnd, BYTE* pbOut)
{
    // The stores for a line feed reach 67 bytes beyond where its step's start is written, and
    // each line feed brings the writing 3 bytes closer to the reading, which is safe while the
    // writing is at least that far behind. A step's first line feed is converted unchecked; at
    // its second the writing must be far enough behind for the step's 31 more and the first of
    // each of the chunk's 5 other steps before the last: otherwise the rest goes byte by byte.
    const ptrdiff_t cbReach = (cbStep - 1) + cbLineBreak + cbStep;
    const ptrdiff_t cbGapMin = cbReach + (cbLineBreak - 1) * ((cbStep - 1) + (cbReadMax / cbStep - 1));
    const __m128i lf = _mm_set1_epi8('\n');
    BYTE* pbIn = *ppbIn;
    if (pbIn - pbOut < cbGapMin) return pbOut;  // all byte by byte
    for (; pbIn < pbEnd; pbIn += cbStep, pbOut += cbStep) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pbIn));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pbIn + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pbOut), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pbOut + 16), high);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, lf))) |
            (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, lf))) << 16);
        if (mask == 0) continue;
        pbOut = ConvertFeed(pbIn, pbOut, LowestBit(mask));
        mask &= mask - 1;
        if (mask == 0) continue;
        if (pbIn - pbOut < cbGapMin) {
            // The bytes up to the next line feed are in place; it is where the rest starts.
            const size_t iNext = LowestBit(mask);
            *ppbIn = pbIn + iNext;
            return pbOut + iNext;
        }
        do {
            pbOut = ConvertFeed(pbIn, pbOut, LowestBit(mask));
            mask &= mask - 1;
        } while (mask);
    }
    // The last step's bytes beyond the chunk hold no line feed, so the writing went as far past.
    pbOut -= pbIn - pbEnd;
    *ppbIn = pbEnd;
    return pbOut;
}
#endif

// Whether this processor converts in blocks; asked once per signature.
bool BlocksAvailable()
{
#if defined(AUTOSIG_BLOCKS_AT_RUN_TIME)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#elif defined(AUTOSIG_BLOCKS)
    return true;
#else
    return false;
#endif
}

// Turns every line feed of the cb bytes at pbFrom into "<BR>", writing to pbTo in one pass, and
// returns the length written: in blocks where the processor has them (fBlocks), the rest byte by
// byte.
// pbFrom lies further on in the same area as pbTo, at least 3 bytes per byte of the chunk beyond
// it, and the area holds cbSlack bytes beyond the chunk. Byte by byte, after i bytes have been
// read at most 4 * i have been written, so the writing never overtakes the reading; the blocks'
// stores run further ahead, and ConvertBlocks keeps them clear of the bytes still to be read.
ULONG ConvertLineFeeds(BYTE* pbFrom, ULONG cb, BYTE* pbTo, bool fBlocks)
{
    BYTE* pbIn = pbFrom;
    BYTE* const pbEnd = pbFrom + cb;
    BYTE* pbOut = pbTo;
#if defined(AUTOSIG_BLOCKS)
    if (fBlocks) {
        std::memset(pbEnd, 0, cbStep);  // the last step may read beyond the chunk: no line feeds there
        pbOut = ConvertBlocks(&pbIn, pbEnd, pbOut);
    }
#else
    (void)fBlocks;
#endif
    pbOut = ConvertBytes(pbIn, pbEnd, pbOut);
    return static_cast<ULONG>(pbOut - pbTo);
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

    // One area serves every chunk. A chunk is read into its last 200 bytes and converted
    // forward from its start: after i bytes have been converted at most 4 * i bytes are
    // written, which never reaches the unread byte at 600 + i, so no copy is needed.
    BYTE abChunk[cbChunkMax + cbSlack];
    BYTE* const pbRead = abChunk + cbChunkMax - cbReadMax;
    const bool fBlocks = fHtml && BlocksAvailable();
    enum { markerUnknown, markerFound, markerNone } marker = markerUnknown;
    // After a chunk with line feeds the next is converted at once; after one without, it is
    // searched first and, if it has none either, written as it was read (the same bytes).
    bool fFeedsBefore = false;
    for (;;) {
        ULONG cbRead = 0;
        hr = hold.lpSignatureStream->Read(pbRead, cbReadMax, &cbRead);
        // A success code other than S_OK ends the copy; what that read delivered is dropped.
        if (hr != S_OK || cbRead == 0) break;
        if (cbRead > cbReadMax) cbRead = cbReadMax;  // never trust a count beyond the area

        // Only the first chunk decides whether the signature is HTML already.
        if (marker == markerUnknown) marker = HoldsHtmlMarker(pbRead, cbRead) ? markerFound : markerNone;

        const BYTE* pbChunk = pbRead;
        ULONG cbChunk = cbRead;
        if (fHtml && marker == markerNone && (fFeedsBefore || std::memchr(pbRead, '\n', cbRead))) {
            cbChunk = ConvertLineFeeds(pbRead, cbRead, abChunk, fBlocks);
            pbChunk = abChunk;
            fFeedsBefore = cbChunk != cbRead;
        }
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
