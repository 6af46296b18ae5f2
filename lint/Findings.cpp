// Each kind of finding is one function in one of three tables below: for every entry of a
// folder, for every file (or message), and for every folder once its entries have been seen.
// They judge what the walker saw and nothing else: no file is opened and no MAPI call made here.
#include "Findings.h"

#include <cstring>
#include <map>

#include "autosig/ActionRules.h"

namespace lint {

Level SubLevel(Level level, bool fSignatureFolder)
{
    switch (level) {
    case Level::Top: return fSignatureFolder ? Level::Signature : Level::Other;
    case Level::Signature: return Level::Set;
    case Level::Set:
    case Level::InSet: return Level::InSet;
    case Level::Other: break;
    }
    return Level::Other;
}

void Report::Finding(const std::string& place, const std::string& what)
{
    lines.push_back(place + ": " + what);
    fFound = true;
}

void Report::Note(const std::string& place, const std::string& what)
{
    lines.push_back(place + ": note: " + what);
}

namespace {

// --- Every entry ---

void SymbolicLink(const EntrySeen& e, Report& report)
{
    if (e.kind != EntrySeen::Link) return;
    report.Finding(e.place,
        "a symbolic link, which the store skips; put the " + std::string(e.fLinkToFolder ? "folder" : "file") +
            " itself here");
}

using EntryCheck = void (*)(const EntrySeen&, Report&);
const EntryCheck kEntryChecks[] = {SymbolicLink};

// --- Every file, or message ---

void CapitalExtension(const FileSeen& f, Report& report)
{
    if (!f.fMessage && !f.lowerName.empty())
        report.Finding(
            f.place, "not a message: the store takes the extension in small letters only; rename it to " + f.lowerName);
}

void NotASignature(const FileSeen& f, Report& report)
{
    if (f.fMessage || !f.lowerName.empty()) return;
    if (f.level == Level::Signature || f.level == Level::Set)
        report.Finding(
            f.place, "not a signature: the store takes only .txt, .html and .msg files; rename or remove it");
}

void Unreadable(const FileSeen& f, Report& report)
{
    if (f.fMessage && !f.unreadable.empty())
        report.Finding(f.place,
            "cannot be read (" + f.unreadable + ")" +
                (report.OnDisk() ? ": make it readable (chmod u+r)"
                                 : ": a fire that picks it fails; ask who keeps the store to make it readable"));
}

void MsgWithContent(const FileSeen& f, Report& report)
{
    if (f.ext == ".msg" && f.cbFile > 0)
        report.Finding(f.place,
            "a .msg file stands for a message without a body and its content is ignored; put the text in " + f.stem +
                ".txt");
}

void ReadOnlySignature(const FileSeen& f, Report& report)
{
    if (f.fMessage && f.level == Level::Set && f.fReadOnly)
        report.Finding(f.place,
            "read-only: the action opens signatures for modification, so a fire that picks it fails "
            "with E_ACCESSDENIED; " +
                std::string(report.OnDisk() ? "make it writable (chmod u+w)"
                                            : "get the right to modify it, or copy it into a set of your own"));
}

void MessageInSignatureFolder(const FileSeen& f, Report& report)
{
    if (f.fMessage && f.level == Level::Signature)
        report.Finding(f.place, "a message directly in the Signature folder is never used; move it into a set");
}

void MessageInsideSet(const FileSeen& f, Report& report)
{
    if (f.fMessage && f.level == Level::InSet)
        report.Finding(f.place, "a message in a folder inside a set is never used; move it up into the set");
}

void EmptySignature(const FileSeen& f, Report& report)
{
    if (f.head && f.head->empty())
        report.Finding(f.place,
            "an empty signature: a fire that picks it appends only the separator line; write the "
            "signature into it or remove it");
}

// Whether the action takes the signature for HTML: its test, on the bytes its first Read gets.
bool HoldsMarker(const std::string& head)
{
    return IsHtmlSignature(head.data(), head.size());
}

// The markers as a line names them: "<html> nor <HTML>", "<html> or <HTML>".
std::string Markers(const char* szJoin)
{
    return std::string(c_szHtmlMarker) + " " + szJoin + " " + c_szHtmlMarkerUpper;
}

// "<html" in any letter case, or "<!doctype html": what a reader takes for HTML. The bytes are a
// body, not a name: only A-Z are lowered, whatever code page or broken character they hold.
bool LooksLikeHtml(const std::string& head)
{
    std::string lower = head;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower.find("<html") != std::string::npos || lower.find("<!doctype html") != std::string::npos;
}

// A byte order mark or UTF-16 text: the action copies the signature's bytes as they are, so the
// mark (or every other byte a zero) goes into the body.
void ByteOrderMark(const FileSeen& f, Report& report)
{
    if (!f.head) return;
    const std::string& h = *f.head;
    const auto starts = [&h](const char* sz) { return h.compare(0, std::strlen(sz), sz) == 0; };
    std::string what;
    if (starts("\xEF\xBB\xBF"))
        what = "starts with a UTF-8 byte order mark (EF BB BF)";
    else if (starts("\xFF\xFE") || starts("\xFE\xFF"))
        what = std::string("is UTF-16 text (a byte order mark ") + (h[0] == '\xFF' ? "FF FE" : "FE FF") + ")";
    else if (h.size() >= 2) {
        bool fEvenZero = true, fOddZero = true;
        for (size_t i = 0; i < h.size(); ++i) (i % 2 ? fOddZero : fEvenZero) &= h[i] == '\0';
        if (fEvenZero || fOddZero) what = "is UTF-16 text (a zero byte at every other position)";
    }
    if (!what.empty())
        report.Finding(f.place,
            what +
                ": the action copies a signature's bytes into the body as they are, so they show there as "
                "stray characters; save it as plain text in code page 1252 (ANSI) without a byte order mark");
}

void NearHtmlMarker(const FileSeen& f, Report& report)
{
    if (f.head && LooksLikeHtml(*f.head) && !HoldsMarker(*f.head))
        report.Finding(f.place,
            "looks like HTML but holds neither " + Markers("nor") + " in its first " +
                std::to_string(cbSignatureChunk) + " bytes, so a message with an HTML body gets its line feeds as \"" +
                c_szLineBreak + "\"; put " + c_szHtmlMarker + " exactly so near its start");
}

void HtmlSignature(const FileSeen& f, Report& report)
{
    if (f.head && HoldsMarker(*f.head))
        report.Note(f.place,
            "an HTML signature (" + Markers("or") + " in its first " + std::to_string(cbSignatureChunk) +
                " bytes): a message with an HTML body gets it as HTML, one with only a "
                "plain-text body gets its tags as text; use this set in rules on HTML messages");
}

// Where a plain signature holds what an HTML view takes for markup: "<" before a letter, "/" or
// "!", or "&" before a letter. npos when nowhere.
size_t MarkupAt(const std::string& head)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    for (size_t i = 0; i + 1 < head.size(); ++i) {
        const char next = head[i + 1];
        if ((head[i] == '<' && (letter(next) || next == '/' || next == '!')) || (head[i] == '&' && letter(next)))
            return i;
    }
    return std::string::npos;
}

// The action adds a plain signature to an HTML body unescaped, as it must; the user should know.
// One that looks like HTML has its finding already.
void MarkupInPlainSignature(const FileSeen& f, Report& report)
{
    if (!f.head || HoldsMarker(*f.head) || LooksLikeHtml(*f.head)) return;
    const size_t at = MarkupAt(*f.head);
    if (at == std::string::npos) return;
    report.Note(f.place,
        "plain text that an HTML view takes for markup (\"" + f.head->substr(at, 2) + "\" at byte " +
            std::to_string(at) +
            "): a message with an HTML body gets it as it is, where a tag-like part such as an address in "
            "<...> disappears and an &-name turns into another character; write it as an HTML signature (" +
            c_szHtmlMarker + ", &lt; and &amp;) or use this set in rules on plain-text messages");
}

using FileCheck = void (*)(const FileSeen&, Report&);
const FileCheck kFileChecks[] = {CapitalExtension, NotASignature, Unreadable, MsgWithContent, ReadOnlySignature,
    MessageInSignatureFolder, MessageInsideSet, EmptySignature, ByteOrderMark, NearHtmlMarker, HtmlSignature,
    MarkupInPlainSignature};

// --- Every folder, after its entries ---

void LeftoverTempFiles(const FolderSeen& d, Report& report)
{
    for (const std::string& place : d.leftovers)
        report.Finding(place, "a temporary file left by an interrupted fire; remove it");
}

void SecondSignatureFolder(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Top || d.iSignature < 0) return;
    const SubfolderSeen& used = d.folders[static_cast<size_t>(d.iSignature)];
    for (const SubfolderSeen& e : d.folders) {
        if (&e != &used && e.fNamedSignature)
            report.Finding(
                e.place, "a second \"Signature\" folder; only " + used.place + " is ever used: merge the two");
    }
}

void NoSignatureFolder(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Top && d.iSignature < 0)
        report.Finding(d.place,
            "no \"Signature\" folder at the top of the store: no rule can be set up; create " + d.signaturePlace +
                " with one folder per set of signatures");
}

// Only the one at the top of the store is ever looked at.
void SignatureFolderElsewhere(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Other) return;
    for (const SubfolderSeen& e : d.folders) {
        if (e.fNamedSignature)
            report.Finding(e.place,
                "a \"Signature\" folder below the top of the store is never used; move its sets into the "
                "\"Signature\" folder at the top (create it there if there is none)");
    }
}

void SetsDifferingInCase(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Signature) return;
    std::map<std::string, std::string> first;  // folded name -> the place of the one the action takes
    for (const SubfolderSeen& e : d.folders) {
        auto [it, fNew] = first.emplace(e.folded, e.place);
        if (!fNew)
            report.Finding(e.place,
                "a signature set whose name differs from " + it->second + " only in letter case; only " + it->second +
                    " is ever used: rename one");
    }
}

void NoSets(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Signature && d.folders.empty())
        report.Finding(d.place, "no signature sets: the dialog's list is empty; add one folder per set of signatures");
}

void LongSetName(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Set && d.name.size() > cchFolderNameMax)
        report.Finding(d.place,
            "the set's name has " + std::to_string(d.name.size()) + " characters; at most " +
                std::to_string(cchFolderNameMax) + " can be chosen, so the dialog leaves it out: shorten it");
}

void EmptySet(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Set && d.messages.empty())
        report.Finding(d.place,
            std::string("an empty set: firing on it appends nothing; add signatures (") +
                (report.OnDisk() ? ".txt files" : "messages with a plain-text body") + ")");
}

void TooManySignatures(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Set && d.messages.size() > cSignaturesReachable)
        report.Finding(d.place,
            std::to_string(d.messages.size()) + " signatures; only the first " + std::to_string(cSignaturesReachable) +
                " are ever chosen: split the set");
}

void WithoutPlainBody(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Set) return;
    for (const MessageSeen& m : d.messages) {
        if (m.fPlainBody) continue;
        report.Finding(m.place,
            "a signature without a plain-text body" + (m.plainBodyName.empty() ? "" : " (" + m.plainBodyName + ")") +
                "; a fire that picks it appends nothing and fails with MAPI_E_NOT_FOUND");
    }
}

void FolderInsideSet(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Set) return;
    for (const SubfolderSeen& e : d.folders)
        report.Finding(e.place, "a folder inside a set is never used; move its signatures up into the set");
}

// The store leaves such a name out, with all that a folder of that name holds.
void NameOutsideCodePage(const FolderSeen& d, Report& report)
{
    for (const FolderSeen::Nameless& n : d.nameless) {
        report.Finding(n.place,
            std::string("its name has a character outside code page 1252, the store's, or is no valid "
                        "UTF-8, so the store leaves it out") +
                (n.fFolder ? " with all it holds" : "") + "; rename it");
    }
}

using FolderCheck = void (*)(const FolderSeen&, Report&);
const FolderCheck kFolderChecks[] = {LeftoverTempFiles, SecondSignatureFolder, NoSignatureFolder,
    SignatureFolderElsewhere, SetsDifferingInCase, NoSets, LongSetName, EmptySet, TooManySignatures, WithoutPlainBody,
    FolderInsideSet, NameOutsideCodePage};

}  // namespace

void CheckEntry(const EntrySeen& e, Report& report)
{
    for (EntryCheck check : kEntryChecks) check(e, report);
}

void CheckFile(const FileSeen& f, Report& report)
{
    for (FileCheck check : kFileChecks) check(f, report);
}

void CheckFolder(const FolderSeen& d, Report& report)
{
    for (FolderCheck check : kFolderChecks) check(d, report);
}

void CannotList(const std::string& place, const std::string& why, Report& report)
{
    if (report.OnDisk())
        report.Finding(place, "cannot be listed: the store cannot be read there; make it readable (chmod u+rx)");
    else
        report.Finding(place,
            "cannot be listed (" + why +
                "): check cannot see what it holds; ask who keeps the store to make it readable");
}

}  // namespace lint
