// Inside the stand-in store provider: entry identifiers, the objects over a World and the
// properties each kind of entry has.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Props.h"
#include "standin/world.h"

namespace standin {

// Entry identifiers: 4 flag bytes, "STN", a kind byte ('S' store, 'F' folder, 'M' message), the
// world's number and the entry's serial within the world, both 4 bytes, low byte first.
struct World::Impl {
    struct Entry {
        char kind;
        void* p;       // Store*, Folder* or Message*
        Store* store;  // the store it lies in
    };

    World* world;
    uint32_t number;  // tells the identifiers of two worlds apart
    std::vector<Entry> entries;
    std::unordered_map<const void*, uint32_t> serials;

    ~Impl();  // the world is no longer one a logon may open

    std::string IdOf(char kind, void* p, Store* store);
    // The entry that the bytes identify, or null: unknown, malformed, or (while recording) gone
    // from the world since it was handed out.
    const Entry* Resolve(ULONG cb, const ENTRYID* lpEntryID) const;
    bool Reachable(const Entry& entry) const;
};

namespace detail {

World::Impl* NewWorldImpl(World* world);  // a new world's identifiers, numbered apart from the others'
World* NewestWorld();                     // the newest world still alive, or null

// Where MAPILogonEx finds the world it opens a session over: by default the newest world still
// alive; a build of the DLL that serves a store of its own names its source, which answers S_OK
// with the world (which must outlive its sessions) or the code the logon fails with. szProfile is
// null when no profile was named.
using LogonSource = HRESULT (*)(LPCSTR szProfile, World** ppWorld);
void SetLogonSource(LogonSource source);
void ResetLogon();

std::string TargetName(const World::Impl::Entry* entry);

OptValue StoreProp(World* world, Store& store, ULONG tag);
OptValue FolderProp(World* world, Store* store, Folder& folder, ULONG tag);
OptValue MessageRowProp(World* world, Store* store, Message& message, ULONG tag);
// PR_ACCESS: what the user may do with a message (a read-only one: read it, no more), and with
// any folder (everything).
ULONG MessageAccess(const Message& message);
ULONG FolderAccess();

IMsgStore* NewStore(World* world, Store* store);
IMAPIFolder* NewFolder(World* world, Store* store, Folder* folder);
IMessage* NewMessage(World* world, Store* store, Message* message, bool fWritable);
IMAPITable* NewStoresTable(World* world);
IMAPITable* NewHierarchyTable(World* world, Store* store, Folder* folder, bool fDeep);
IMAPITable* NewContentsTable(World* world, Store* store, Folder* folder);

// The common end of GetMsgStoresTable, GetHierarchyTable and GetContentsTable: the out-parameter
// checked and emptied, a fault honoured, then the table that make() builds handed out.
template <class Make>
HRESULT HandOutTable(const CallEntry& e, LPMAPITABLE* lppTable, Make make)
{
    if (!lppTable) return Done(e, E_INVALIDARG);
    *lppTable = nullptr;
    if (FAILED(e.fault)) return Done(e, e.fault);
    *lppTable = make();
    return Done(e, *lppTable ? e.fault : MAPI_E_NOT_ENOUGH_MEMORY);
}

// OpenEntry of a session (scope null), store or folder (scope: its store): folders and messages.
HRESULT OpenEntryOf(ObjectBase& caller, const char* op, World* world, Store* scope, ULONG cbEntryID,
    LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType, LPUNKNOWN* lppUnk);

}  // namespace detail
}  // namespace standin
