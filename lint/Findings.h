// check's findings: what in a store would stop or surprise a rule, each kind judged by one
// function on a description of what a walker saw. The description holds no file and no MAPI
// object, only what was seen, with each place as the text a line names it by: a path for the
// store on disk (autosig-host check), "Signature/Work/Kind regards" for a MAPI store
// (autosig-check). A walker fills the description in, runs the checks of its kind and prints
// the report; a fact a store cannot show is simply never set by its walker.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lint {

// Where a folder lies, for what its entries mean to the action.
enum class Level {
    Top,        // the top of the store (the IPM subtree)
    Signature,  // the "Signature" folder the action uses
    Set,        // a set below it
    InSet,      // a folder inside a set (never used)
    Other,      // any other folder
};

// The level of a subfolder of a folder at LEVEL; fSignatureFolder: it is the one the action takes
// for "Signature" (which only a folder at the top can be).
Level SubLevel(Level level, bool fSignatureFolder);

// Which store the advice speaks of: files and their modes, or folders and the user's rights.
enum class StoreKind { Disk, Mapi };

// What check says, in the order found: "PLACE: what" for a finding, "PLACE: note: what" for a
// note (what works, but perhaps not as the user thinks).
class Report {
public:
    explicit Report(StoreKind storeKind) : kind(storeKind) {}
    void Finding(const std::string& place, const std::string& what);
    void Note(const std::string& place, const std::string& what);
    bool OnDisk() const { return kind == StoreKind::Disk; }

    const StoreKind kind;
    std::vector<std::string> lines;
    bool fFound = false;  // a finding, not only notes
};

// One entry of a folder, whatever its kind.
struct EntrySeen {
    std::string place;
    enum Kind { Folder, File, Link, Other } kind;
    bool fLinkToFolder;  // a link that leads to a folder
    Level level;         // of the folder holding it
};

// One message of a MAPI store; on disk one file, since each file of a message is judged on its
// own (a message's .txt and .html may differ in what they allow).
struct FileSeen {
    std::string place;
    Level level;                      // of the folder holding it
    std::string stem;                 // the message's name (a file's name without its extension)
    std::string ext;                  // a file's extension as written; empty in a MAPI store
    bool fMessage;                    // a message of the store (a file: an extension exactly as written)
    std::string lowerName;            // a file whose extension in small letters would make it a message: that name
    std::string unreadable;           // why it cannot be read; empty when it can
    size_t cbFile;                    // a file's size; 0 in a MAPI store
    bool fReadOnly;                   // the user may not modify it
    std::optional<std::string> head;  // a signature's first bytes, when it is one and could be read
};

// A subfolder of a folder.
struct SubfolderSeen {
    std::string name;  // as the store names it
    std::string place;
    std::string folded;    // the name as the store compares names, whatever the letter case
    bool fNamedSignature;  // the store takes it for "Signature" (in any letter case)
};

// A message of a folder, once (a message of two files on disk is one).
struct MessageSeen {
    std::string place;          // where a line about the message as a whole names it
    bool fPlainBody;            // it has a plain-text body
    std::string plainBodyName;  // what holds that body, for the line that misses it; may be empty
};

// One folder, once its entries are known.
struct FolderSeen {
    std::string place;
    std::string name;  // its own name
    Level level;
    std::vector<SubfolderSeen> folders;  // in the store's order
    int iSignature;                      // at the top: the subfolder the action takes for "Signature"; -1: none
    std::string signaturePlace;          // at the top: where a "Signature" folder would be
    std::vector<MessageSeen> messages;   // in the store's order
    std::vector<std::string> leftovers;  // temporary files left by an interrupted fire
    struct Nameless {
        std::string place;
        bool fFolder;
    };
    std::vector<Nameless> nameless;  // files and folders whose names the store cannot take
};

// Every check of each kind, in the order their lines come.
void CheckEntry(const EntrySeen& e, Report& report);
void CheckFile(const FileSeen& f, Report& report);
void CheckFolder(const FolderSeen& d, Report& report);
// A folder whose entries cannot be listed; why (may be empty) is the store's reason.
void CannotList(const std::string& place, const std::string& why, Report& report);

}  // namespace lint
