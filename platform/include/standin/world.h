// The stand-in's message stores: plain data that a test or the host program builds, and the
// MAPI session through which autosig sees it. Nothing here is written back until an opened
// message is saved with SaveChanges.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/platform.h"

namespace standin {

struct Message {
    std::string name;                    // PR_DISPLAY_NAME_A
    std::optional<std::string> body;     // PR_BODY_A
    std::optional<std::string> html;     // PR_BODY_HTML_A
    std::optional<std::string> rtf;      // the RTF copy that RTFSync keeps in step (PR_RTF_COMPRESSED)
    std::optional<bool> rtfInSync;       // PR_RTF_IN_SYNC
    bool readOnly = false;               // OpenEntry with MAPI_MODIFY answers E_ACCESSDENIED
    std::optional<bool> rtfSyncReports;  // what RTFSync says; unset: whether a body changed since opening
    int saves = 0;                       // successful SaveChanges so far
};

struct Folder {
    std::string name;                                // PR_DISPLAY_NAME_A
    bool hasName = true;                             // false: the name comes back tagged PT_ERROR
    std::vector<std::unique_ptr<Folder>> folders;    // in hierarchy table order
    std::vector<std::unique_ptr<Message>> messages;  // in contents table order
    std::optional<ULONG> contentCount;               // PR_CONTENT_COUNT, when it should disagree with messages

    Folder& AddFolder(std::string folderName);
    Message& AddMessage(std::string messageName, std::optional<std::string> bodyText = std::nullopt,
        std::optional<std::string> htmlText = std::nullopt);
    // The first immediate subfolder with exactly this name, or null.
    Folder* Child(std::string_view folderName);
};

struct Store {
    std::string name;
    bool isDefault = true;      // PR_DEFAULT_STORE in the stores table
    bool hasIpmSubtree = true;  // false: PR_IPM_SUBTREE_ENTRYID comes back tagged PT_ERROR
    Folder root;                // the IPM subtree
};

// Everything one session sees: its stores, in stores-table order.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Store& AddStore(std::string storeName, bool isDefault = true);
    // The usual layout in one call: a default store whose IPM subtree holds "Signature".
    Folder& AddSignatureRoot(std::string rootName = "Signature");

    // A new counted session over this world; the world must outlive it.
    LPMAPISESSION OpenSession();
    // The entry identifier that the session's OpenEntry takes for this message.
    std::vector<BYTE> EntryIdOf(const Message& message);
    // The entry identifier that a store's OpenEntry takes for this folder.
    std::vector<BYTE> EntryIdOf(const Folder& folder);

    std::vector<std::unique_ptr<Store>> stores;

    struct Impl;
    Impl* impl;
};

}  // namespace standin
