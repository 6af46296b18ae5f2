// check: what in a store would stop or surprise a rule, one line per file with its path and what
// to do. Findings make the exit status 1; notes (what works, but perhaps not as the user thinks)
// leave it 0. It looks at names, kinds, sizes and permissions, and reads only the first 200
// bytes of each signature, which the action reads to tell HTML from plain text. It goes on past
// whatever it cannot read.
//
// Each kind of finding is one function in one of three tables below: for every entry of a
// folder, for every file, and for every folder once its entries have been seen.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <system_error>

#include "Commands.h"
#include "DiskStore.h"
#include "FileSystem.h"
#include "StoreLock.h"
#include "autosig/ActionRules.h"

namespace host {

namespace {

// Where a folder lies, for what its entries mean to the action.
enum class Level {
    Top,        // the top of the store
    Signature,  // the "Signature" folder the action uses
    Set,        // a set below it
    InSet,      // a folder inside a set (never used)
    Other,      // any other folder
};

// What check says, in the order found.
class Report {
public:
    void Finding(const fs::path& path, const std::string& what)
    {
        lines.push_back(path.string() + ": " + what);
        fFound = true;
    }
    void Note(const fs::path& path, const std::string& what) { lines.push_back(path.string() + ": note: " + what); }

    std::vector<std::string> lines;
    bool fFound = false;  // a finding, not only notes
};

// One entry of a folder, whatever its kind.
struct EntrySeen {
    fs::path path;
    DirEntry::Kind kind;
    Level level;  // of the folder holding it
};

// One regular file.
struct FileSeen {
    fs::path path;
    Level level;  // of the folder holding it
    std::string ext, stem;
    bool fMessage;                    // a message extension, exactly as written
    std::string unreadable;           // why it cannot be read; empty when it can
    std::optional<std::string> head;  // a signature's first bytes, when it is one and could be read
};

// One folder, once its entries are known.
struct FolderSeen {
    fs::path path;
    Level level;
    std::vector<DirEntry> entries;
    std::vector<fs::path> nameless;  // files and folders whose names the store cannot take
    std::vector<std::string> stems;  // its messages, in byte order
    bool fStoreIdle;                 // no other run holds the store: a temporary file is a leftover
};

// The subfolder the action takes for "Signature": the first whose name matches in any letter case.
const DirEntry* SignatureFolder(const std::vector<DirEntry>& entries)
{
    for (const DirEntry& e : entries) {
        if (e.kind == DirEntry::Folder && SameName(e.name, "Signature")) return &e;
    }
    return nullptr;
}

// --- Every entry ---

void SymbolicLink(const EntrySeen& e, Report& report)
{
    if (e.kind != DirEntry::Link) return;
    std::error_code ec;
    report.Finding(e.path,
        "a symbolic link, which the store skips; put the " +
            std::string(fs::is_directory(e.path, ec) ? "folder" : "file") + " itself here");
}

using EntryCheck = void (*)(const EntrySeen&, Report&);
const EntryCheck kEntryChecks[] = {SymbolicLink};

// --- Every regular file ---

void CapitalExtension(const FileSeen& f, Report& report)
{
    if (!f.fMessage && IsMessageExtension(Lower(f.ext)))
        report.Finding(f.path,
            "not a message: the store takes the extension in small letters only; rename it to " + f.stem +
                Lower(f.ext));
}

void NotASignature(const FileSeen& f, Report& report)
{
    if (f.fMessage || IsMessageExtension(Lower(f.ext))) return;
    if (f.level == Level::Signature || f.level == Level::Set)
        report.Finding(f.path, "not a signature: the store takes only .txt, .html and .msg files; rename or remove it");
}

void Unreadable(const FileSeen& f, Report& report)
{
    if (f.fMessage && !f.unreadable.empty())
        report.Finding(f.path, "cannot be read (" + f.unreadable + "): make it readable (chmod u+r)");
}

void MsgWithContent(const FileSeen& f, Report& report)
{
    std::error_code ec;
    if (f.ext == ".msg" && fs::file_size(f.path, ec) > 0 && !ec)
        report.Finding(f.path,
            "a .msg file stands for a message without a body and its content is ignored; put the text in " + f.stem +
                ".txt");
}

void ReadOnlySignature(const FileSeen& f, Report& report)
{
    if (f.fMessage && f.level == Level::Set && IsReadOnly(f.path))
        report.Finding(f.path,
            "read-only: the action opens signatures for modification, so a fire that picks it fails "
            "with E_ACCESSDENIED; make it writable (chmod u+w)");
}

void MessageInSignatureFolder(const FileSeen& f, Report& report)
{
    if (f.fMessage && f.level == Level::Signature)
        report.Finding(f.path, "a message directly in the Signature folder is never used; move it into a set");
}

void MessageInsideSet(const FileSeen& f, Report& report)
{
    if (f.fMessage && f.level == Level::InSet)
        report.Finding(f.path, "a message in a folder inside a set is never used; move it up into the set");
}

void EmptySignature(const FileSeen& f, Report& report)
{
    if (f.head && f.head->empty())
        report.Finding(f.path,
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

void NearHtmlMarker(const FileSeen& f, Report& report)
{
    if (f.head && LooksLikeHtml(*f.head) && !HoldsMarker(*f.head))
        report.Finding(f.path,
            "looks like HTML but holds neither " + Markers("nor") + " in its first " +
                std::to_string(cbSignatureChunk) + " bytes, so a message with an HTML body gets its line feeds as \"" +
                c_szLineBreak + "\"; put " + c_szHtmlMarker + " exactly so near its start");
}

void HtmlSignature(const FileSeen& f, Report& report)
{
    if (f.head && HoldsMarker(*f.head))
        report.Note(f.path,
            "an HTML signature (" + Markers("or") + " in its first " + std::to_string(cbSignatureChunk) +
                " bytes): a message with an HTML body gets it as HTML, one with only a "
                "plain-text body gets its tags as text; use this set in rules on HTML messages");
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
        report.Finding(f.path,
            what + ": the action copies a signature's bytes into the body as they are, so they show there as "
                   "stray characters; save it as plain text in code page 1252 (ANSI) without a byte order mark");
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

void MarkupInPlainSignature(const FileSeen& f, Report& report)
{
    if (!f.head || HoldsMarker(*f.head) || LooksLikeHtml(*f.head)) return;
    const size_t at = MarkupAt(*f.head);
    if (at == std::string::npos) return;
    report.Note(f.path,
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
    if (!d.fStoreIdle) return;
    std::error_code ec;
    for (fs::directory_iterator it(d.path, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsTempFileName(it->path().filename().string()))
            report.Finding(it->path(), "a temporary file left by an interrupted fire; remove it");
    }
}

void SecondSignatureFolder(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Top) return;
    const DirEntry* pSignature = SignatureFolder(d.entries);
    for (const DirEntry& e : d.entries) {
        if (e.kind == DirEntry::Folder && &e != pSignature && SameName(e.name, "Signature"))
            report.Finding(d.path / e.name,
                "a second \"Signature\" folder; only " + (d.path / pSignature->name).string() +
                    " is ever used: merge the two");
    }
}

void NoSignatureFolder(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Top && !SignatureFolder(d.entries))
        report.Finding(d.path,
            "no \"Signature\" folder at the top of the store: no rule can be set up; create " +
                (d.path / "Signature").string() + " with one folder per set of signatures");
}

void SetsDifferingInCase(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Signature) return;
    std::map<std::string, std::string> first;  // folded name -> the name the action takes
    for (const DirEntry& e : d.entries) {
        if (e.kind != DirEntry::Folder) continue;
        auto [it, fNew] = first.emplace(Lower(e.name), e.name);
        if (!fNew) {
            const std::string used = (d.path / it->second).string();
            report.Finding(d.path / e.name,
                "a signature set whose name differs from " + used + " only in letter case; only " + used +
                    " is ever used: rename one");
        }
    }
}

void NoSets(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Signature) return;
    for (const DirEntry& e : d.entries) {
        if (e.kind == DirEntry::Folder) return;
    }
    report.Finding(d.path, "no signature sets: the dialog's list is empty; add one folder per set of signatures");
}

void LongSetName(const FolderSeen& d, Report& report)
{
    const std::string name = d.path.filename().string();
    if (d.level == Level::Set && name.size() > cchFolderNameMax)
        report.Finding(d.path,
            "the set's name has " + std::to_string(name.size()) + " characters; at most " +
                std::to_string(cchFolderNameMax) + " can be chosen, so the dialog leaves it out: shorten it");
}

void EmptySet(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Set && d.stems.empty())
        report.Finding(d.path, "an empty set: firing on it appends nothing; add signatures (.txt files)");
}

void TooManySignatures(const FolderSeen& d, Report& report)
{
    if (d.level == Level::Set && d.stems.size() > cSignaturesReachable)
        report.Finding(d.path,
            std::to_string(d.stems.size()) + " signatures; only the first " + std::to_string(cSignaturesReachable) +
                " are ever chosen: split the set");
}

void WithoutPlainBody(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Set) return;
    for (const std::string& stem : d.stems) {
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(d.path / (stem + ".txt"), ec))) continue;
        const fs::path html = d.path / (stem + ".html");
        report.Finding(fs::is_regular_file(fs::symlink_status(html, ec)) ? html : d.path / (stem + ".msg"),
            "a signature without a plain-text body (" + stem +
                ".txt); a fire that picks it appends nothing and fails with MAPI_E_NOT_FOUND");
    }
}

void FolderInsideSet(const FolderSeen& d, Report& report)
{
    if (d.level != Level::Set) return;
    for (const DirEntry& e : d.entries) {
        if (e.kind == DirEntry::Folder)
            report.Finding(d.path / e.name, "a folder inside a set is never used; move its signatures up into the set");
    }
}

// The store leaves such a name out (StoreNames.h), with all that a folder of that name holds.
void NameOutsideCodePage(const FolderSeen& d, Report& report)
{
    for (const fs::path& path : d.nameless) {
        std::error_code ec;
        const bool fFolder = fs::is_directory(fs::symlink_status(path, ec));
        report.Finding(path,
            std::string("its name has a character outside code page 1252, the store's, or is no valid "
                        "UTF-8, so the store leaves it out") +
                (fFolder ? " with all it holds" : "") + "; rename it");
    }
}

using FolderCheck = void (*)(const FolderSeen&, Report&);
const FolderCheck kFolderChecks[] = {LeftoverTempFiles, SecondSignatureFolder, NoSignatureFolder, SetsDifferingInCase,
    NoSets, LongSetName, EmptySet, TooManySignatures, WithoutPlainBody, FolderInsideSet, NameOutsideCodePage};

// --- The walk ---

// The file's extension and stem come from its name as the host spells it (DirEntry), which is
// what the set's other names are made of in both builds.
FileSeen SeeFile(const fs::path& path, const std::string& name, Level level)
{
    const size_t iDot = name.rfind('.');
    const bool fExt = iDot != std::string::npos && iDot != 0;
    FileSeen f{
        path, level, fExt ? name.substr(iDot) : std::string(), fExt ? name.substr(0, iDot) : name, false, {}, {}};
    f.fMessage = IsMessageExtension(f.ext);
    if (!f.fMessage) return f;
    // A signature's start tells whether the action takes it for HTML; any other message is only
    // opened, to see that it can be read.
    const bool fSignature = level == Level::Set && f.ext == ".txt";
    std::string head;
    if (ReadHead(path, fSignature ? cbSignatureChunk : 0, head, f.unreadable) && fSignature) f.head = head;
    return f;
}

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

void Walk(const fs::path& dir, Level level, bool fStoreIdle, Report& report)
{
    FolderSeen folder{dir, level, {}, {}, {}, fStoreIdle};
    std::string error;
    if (!ListDirectory(dir, folder.entries, error, &folder.nameless)) {
        report.Finding(dir, "cannot be listed: the store cannot be read there; make it readable (chmod u+rx)");
        return;
    }
    for (const DirEntry& e : folder.entries) {
        const fs::path path = dir / e.name;
        for (EntryCheck check : kEntryChecks) check(EntrySeen{path, e.kind, level}, report);
        if (e.kind != DirEntry::File) continue;
        const FileSeen file = SeeFile(path, e.name, level);
        for (FileCheck check : kFileChecks) check(file, report);
        if (file.fMessage) folder.stems.push_back(file.stem);
    }
    // One message per stem, as the store makes them. A stem's files need not be neighbours in
    // byte order: "a.html", "a.old.txt", "a.txt".
    std::sort(folder.stems.begin(), folder.stems.end());
    folder.stems.erase(std::unique(folder.stems.begin(), folder.stems.end()), folder.stems.end());
    for (FolderCheck check : kFolderChecks) check(folder, report);
    const DirEntry* pSignature = level == Level::Top ? SignatureFolder(folder.entries) : nullptr;
    for (const DirEntry& e : folder.entries) {
        if (e.kind == DirEntry::Folder) Walk(dir / e.name, SubLevel(level, &e == pSignature), fStoreIdle, report);
    }
}

}  // namespace

int Check(const CheckOptions& options)
{
    DiskStore store;
    std::string error;
    if (!store.Open(options.store, error)) {
        std::cerr << "autosig-host check: " << error << "\n";
        return kExitCouldNotRun;
    }
    std::vector<DirEntry> top;
    if (!ListDirectory(store.root, top, error)) {
        std::cerr << "autosig-host check: " << error << "\n";
        return kExitCouldNotRun;
    }
    // While no fire holds the store, a temporary file can only be a leftover of a killed run.
    StoreLock lock;
    const bool fIdle = lock.Take(store.root, false, 0, error) == StoreLock::Result::Held;
    if (!fIdle) std::cerr << "autosig-host check: another run holds the store; its temporary files are not judged\n";
    Report report;
    Walk(store.root, Level::Top, fIdle, report);
    for (const std::string& line : report.lines) std::cout << line << "\n";
    return report.fFound ? kExitFailed : kExitDone;
}

}  // namespace host
