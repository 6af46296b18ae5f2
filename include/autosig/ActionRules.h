// What the action does to a message and how far it reaches, each rule stated once: the action
// follows these, and the host program tells its user about them and checks a store against them.
// Plain C++ with nothing to link or allocate, so the DLL carries it as it is and any host may
// include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// In an unnamed namespace, as a source file's own constants would be: each file that includes this
// has its own, nothing of it is shared at link time, and the DLL lays the strings out as it did
// when the append kept them to itself.
namespace {

// Written to the end of the target's body before the signature: into its HTML body when it has
// one, else into its plain one.
constexpr char c_szHtmlSeparator[] = "<HTML><BR>----<BR></HTML>";
constexpr char c_szPlainSeparator[] = "\r\n----\r\n";

// What each line feed of a plain signature becomes in an HTML body.
constexpr char c_szLineBreak[] = "<BR>";

// The signature is read in chunks of at most this many bytes, one Read each.
constexpr size_t cbSignatureChunk = 200;

// A signature holding either, in exactly this letter case, in its first chunk is HTML already:
// its line feeds stay as they are.
constexpr const char* c_szHtmlMarker = "<html>";
constexpr const char* c_szHtmlMarkerUpper = "<HTML>";

// Whether a signature is HTML, judged by the bytes its first Read delivered (at most one chunk):
// those cbRead bytes only, never what lies past them. The length is given, so a zero byte inside
// the signature does not end the search.
inline bool IsHtmlSignature(const void* pvFirstRead, size_t cbRead)
{
    const std::string_view text(static_cast<const char*>(pvFirstRead), cbRead);
    return text.find(c_szHtmlMarker) != std::string_view::npos ||
        text.find(c_szHtmlMarkerUpper) != std::string_view::npos;
}

// The longest name of a signature set the action can take as a rule's parameter, without its NUL:
// the dialog leaves longer ones out.
constexpr size_t cchFolderNameMax = 259;

// The draw's generator yields 0 to ulDrawRandMax, so the signature is picked among the first
// cSignaturesReachable messages of a set (positions 1 to 32768); any further one is never picked.
constexpr std::uint32_t ulDrawRandMax = 0x7FFF;
constexpr size_t cSignaturesReachable = size_t{ulDrawRandMax} + 1;

}  // namespace
