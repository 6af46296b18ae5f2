// The world of stores, folders and messages, the entry identifiers that name them, and what each
// kind of entry answers for its properties.
#include <algorithm>
#include <cstring>

#include "Provider.h"

namespace standin {
namespace {

// Raised before use in NewWorldImpl, so the first world is number 1 and a destroyed world's number
// is not handed out again. IdOf writes the number into each identifier, which lets Resolve turn
// down one made by another world.
uint32_t g_worlds = 0;

// The worlds alive, oldest first. Never destroyed: worlds may go during static destruction.
std::vector<World::Impl*>& LiveWorlds()
{
    // A pointer that is not deleted, so the Impl destructor can still erase itself from the list
    // while statics are being torn down.
    static auto* live = new std::vector<World::Impl*>;
    return *live;
}

// The messages opened since Reset, with the world each lies in.
std::vector<std::pair<const World*, const Message*>>& Opened()
{
    static std::vector<std::pair<const World*, const Message*>> opened;
    return opened;
}

const char kMagic[3] = {'S', 'T', 'N'};
// 16 bytes: four zero bytes at offset 0, the magic at 4, the kind letter at 7, the world's number
// at 8 and the serial at 12. Resolve reads these same offsets, so the layout must change in both
// places.
const size_t kIdSize = 4 + 3 + 1 + 4 + 4;

void PutU32(std::string& s, uint32_t n)
{
    // Lowest byte first on any host, matching GetU32: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((n >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const BYTE* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Searches the folder itself and then its subtree, depth first. Only addresses are compared and p
// is not read through, so p may point to an object that no longer exists.
bool HoldsFolder(const Folder& f, const void* p)
{
    if (&f == p) return true;
    for (const auto& child : f.folders)
        if (HoldsFolder(*child, p)) return true;
    return false;
}

bool HoldsMessage(const Folder& f, const void* p)
{
    for (const auto& m : f.messages)
        if (m.get() == p) return true;
    for (const auto& child : f.folders)
        if (HoldsMessage(*child, p)) return true;
    return false;
}

}  // namespace

World::World() : impl(detail::NewWorldImpl(this)) {}

World::~World()
{
    delete impl;
}

// Empty when no store of this world holds the message. The first request for an object gives it
// its serial, later ones return the same bytes.
std::vector<BYTE> World::EntryIdOf(const Message& message)
{
    for (const auto& s : stores) {
        if (HoldsMessage(s->root, &message)) {
            const std::string id = impl->IdOf('M', const_cast<Message*>(&message), s.get());
            return std::vector<BYTE>(id.begin(), id.end());
        }
    }
    return {};
}

std::vector<BYTE> World::EntryIdOf(const Folder& folder)
{
    for (const auto& s : stores) {
        if (&s->root == &folder || HoldsFolder(s->root, &folder)) {
            const std::string id = impl->IdOf('F', const_cast<Folder*>(&folder), s.get());
            return std::vector<BYTE>(id.begin(), id.end());
        }
    }
    return {};
}

std::vector<const Message*> World::OpenedMessages() const
{
    std::vector<const Message*> opened;
    for (const auto& [world, message] : Opened())
        if (world == this) opened.push_back(message);
    return opened;
}

// The serial is the object's index in entries, so it must be taken before the entry is appended:
// with two entries present, a new object gets serial 2. Entries must keep their positions, or
// identifiers already given out would name other objects.
std::string World::Impl::IdOf(char kind, void* p, Store* store)
{
    auto it = serials.find(p);
    if (it == serials.end()) {
        it = serials.emplace(p, static_cast<uint32_t>(entries.size())).first;
        entries.push_back(Entry{kind, p, store});
    }
    std::string id(4, '\0');
    id.append(kMagic, sizeof(kMagic));
    id += kind;
    PutU32(id, number);
    PutU32(id, it->second);
    return id;
}

const World::Impl::Entry* World::Impl::Resolve(ULONG cb, const ENTRYID* lpEntryID) const
{
    // The length is checked before any byte is read, since the fields below reach up to offset 15.
    if (cb != kIdSize || !lpEntryID) return nullptr;
    const BYTE* p = reinterpret_cast<const BYTE*>(lpEntryID);
    if (std::memcmp(p + 4, kMagic, sizeof(kMagic)) != 0 || GetU32(p + 8) != number) return nullptr;
    const uint32_t serial = GetU32(p + 12);
    // The range check comes first because the serial is the caller's data and indexes entries. The
    // kind letter must also agree with the one recorded for that serial.
    if (serial >= entries.size() || entries[serial].kind != static_cast<char>(p[7])) return nullptr;
    const Entry& entry = entries[serial];
    // An entry outlives its object's place in the tree, so while recording, one that has been
    // taken out no longer resolves. Otherwise the tree is not walked.
    if (detail::Recording() && !Reachable(entry)) return nullptr;
    return &entry;
}

bool World::Impl::Reachable(const Entry& entry) const
{
    bool fStore = false;
    // The store is looked for by address among the world's present stores before entry.store is
    // read through below, as the entry may name a store that is gone.
    for (const auto& s : world->stores) fStore = fStore || s.get() == entry.store;
    if (!fStore) return false;
    switch (entry.kind) {
    case 'S': return true;
    case 'F': return HoldsFolder(entry.store->root, entry.p);
    case 'M': return HoldsMessage(entry.store->root, entry.p);
    default: return false;
    }
}

World::Impl::~Impl()
{
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

namespace detail {

World::Impl* NewWorldImpl(World* world)
{
    auto* impl = new World::Impl{world, ++g_worlds, {}, {}};
    LiveWorlds().push_back(impl);
    return impl;
}

World* NewestWorld()
{
    return LiveWorlds().empty() ? nullptr : LiveWorlds().back()->world;
}

void ResetOpened()
{
    Opened().clear();
    Opened().shrink_to_fit();
}

// The text for the call log. A null entry, which is what Resolve gives for a bad identifier, reads
// "invalid".
std::string TargetName(const World::Impl::Entry* entry)
{
    if (!entry) return "invalid";
    switch (entry->kind) {
    case 'S': return "store:" + static_cast<Store*>(entry->p)->name;
    case 'F': return "folder:" + static_cast<Folder*>(entry->p)->name;
    default: return "message:" + static_cast<Message*>(entry->p)->name;
    }
}

// No value means that the store lacks the property; the same holds for folders and message rows
// below.
OptValue StoreProp(World* world, Store& store, ULONG tag)
{
    switch (tag) {
    case PR_ENTRYID: return Value::Binary(world->impl->IdOf('S', &store, &store));
    case PR_DISPLAY_NAME_A: return Value::String(store.name);
    case PR_DEFAULT_STORE: return Value::Bool(store.isDefault);
    case PR_OBJECT_TYPE: return Value::Long(MAPI_STORE);
    case PR_IPM_SUBTREE_ENTRYID:
        if (!store.hasIpmSubtree) return std::nullopt;
        // The subtree is the store's root folder, so this equals the PR_ENTRYID that FolderProp
        // gives for the root.
        return Value::Binary(world->impl->IdOf('F', &store.root, &store));
    default: return std::nullopt;
    }
}

OptValue FolderProp(World* world, Store* store, Folder& folder, ULONG tag)
{
    switch (tag) {
    case PR_ENTRYID: return Value::Binary(world->impl->IdOf('F', &folder, store));
    case PR_DISPLAY_NAME_A:
        if (!folder.hasName) return std::nullopt;
        return Value::String(folder.name);
    case PR_CONTENT_COUNT:
        // A set contentCount overrides the real number: a folder with 3 messages and a
        // contentCount of 10 answers 10.
        return Value::Long(static_cast<LONG>(folder.contentCount ? *folder.contentCount : folder.messages.size()));
    case PR_OBJECT_TYPE: return Value::Long(MAPI_FOLDER);
    case PR_ACCESS: return Value::Long(static_cast<LONG>(FolderAccess()));
    default: return std::nullopt;
    }
}

OptValue MessageRowProp(World* world, Store* store, Message& message, ULONG tag)
{
    switch (tag) {
    case PR_ENTRYID: return Value::Binary(world->impl->IdOf('M', &message, store));
    case PR_DISPLAY_NAME_A: return Value::String(message.name);
    case PR_OBJECT_TYPE: return Value::Long(MAPI_MESSAGE);
    case PR_ACCESS: return Value::Long(static_cast<LONG>(MessageAccess(message)));
    default: return std::nullopt;
    }
}

ULONG MessageAccess(const Message& message)
{
    return message.readOnly ? MAPI_ACCESS_READ : MAPI_ACCESS_MODIFY | MAPI_ACCESS_READ | MAPI_ACCESS_DELETE;
}

ULONG FolderAccess()
{
    return MAPI_ACCESS_MODIFY | MAPI_ACCESS_READ | MAPI_ACCESS_DELETE | MAPI_ACCESS_CREATE_HIERARCHY |
        MAPI_ACCESS_CREATE_CONTENTS | MAPI_ACCESS_CREATE_ASSOCIATED;
}

HRESULT OpenEntryOf(ObjectBase& caller, const char* op, World* world, Store* scope, ULONG cbEntryID,
    LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType, LPUNKNOWN* lppUnk)
{
    const World::Impl::Entry* entry = world->impl->Resolve(cbEntryID, lpEntryID);
    // Stores are not opened here, and a non-null scope admits only its own entries. This comes
    // before Enter so that the log shows a refused entry as "invalid".
    if (entry && (entry->kind == 'S' || (scope && entry->store != scope))) entry = nullptr;
    const CallEntry e =
        caller.Enter(op, ulFlags, 0, [&] { return TargetName(entry) + " iid=" + IidName(lpInterface); });
    NoteIid(e.index, lpInterface);
    if (!lppUnk) return Done(e, E_INVALIDARG);
    *lppUnk = nullptr;
    if (lpulObjType) *lpulObjType = 0;
    // Only a failing fault stops the call. A success code other than S_OK lets the open go on and
    // is returned at the end.
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (!entry) return Done(e, MAPI_E_INVALID_ENTRYID);
    const bool fAnyInterface = !lpInterface || *lpInterface == IID_IUnknown;
    if (entry->kind == 'F') {
        if (!fAnyInterface && *lpInterface != IID_IMAPIFolder) return Done(e, MAPI_E_INTERFACE_NOT_SUPPORTED);
        IMAPIFolder* lpFolder = NewFolder(world, entry->store, static_cast<Folder*>(entry->p));
        if (!lpFolder) return Done(e, MAPI_E_NOT_ENOUGH_MEMORY);
        *lppUnk = lpFolder;
        if (lpulObjType) *lpulObjType = MAPI_FOLDER;
        return Done(e, e.fault);
    }
    Message* message = static_cast<Message*>(entry->p);
    // Noted before the checks below, so OpenedMessages also lists messages whose opening then
    // failed, and lists a message once per attempt.
    if (Recording()) Opened().emplace_back(world, message);
    if (!fAnyInterface && *lpInterface != IID_IMessage) return Done(e, MAPI_E_INTERFACE_NOT_SUPPORTED);
    if (message->load) {
        // Moved out before it runs, so the loader runs at most once, even when it fails, and stays
        // alive if it assigns message->load itself.
        const std::function<bool(Message&)> load = std::move(message->load);
        message->load = nullptr;
        if (!load(*message)) return Done(e, MAPI_E_CALL_FAILED);
    }
    // Tested after the load, which may change readOnly. A read-only message refuses MAPI_MODIFY,
    // but with MAPI_BEST_ACCESS alone it opens unwritable. With neither flag, even a modifiable
    // message opens unwritable.
    if ((ulFlags & MAPI_MODIFY) && message->readOnly) return Done(e, E_ACCESSDENIED);
    const bool fWritable = !message->readOnly && (ulFlags & (MAPI_MODIFY | MAPI_BEST_ACCESS));
    IMessage* lpMessage = NewMessage(world, entry->store, message, fWritable);
    if (!lpMessage) return Done(e, MAPI_E_NOT_ENOUGH_MEMORY);
    *lppUnk = lpMessage;
    if (lpulObjType) *lpulObjType = MAPI_MESSAGE;
    return Done(e, e.fault);
}

}  // namespace detail
}  // namespace standin
