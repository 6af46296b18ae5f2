// The session over a World: its stores table, OpenMsgStore, OpenEntry and Logoff.
#include <new>

#include "Provider.h"

namespace standin::detail {
namespace {

// The session turns IMAPISession calls into lookups in one World: the stores table, a store by its
// entry id, or any entry through OpenEntryOf. A served call is first noted with Enter, and a
// failing e.fault then ends it before any object is made. Calls the session does not serve go
// straight to NoSupport and leave their out parameters untouched. The session keeps no state
// besides its World pointer, so calls may come in any order.
class SessionObject final : public ComObject<IMAPISession> {
public:
    explicit SessionObject(World* pWorld) : ComObject("IMAPISession", NameOf("session", "")), world(pWorld) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return DoQueryInterface(riid, ppv, static_cast<IMAPISession*>(this), {&IID_IUnknown, &IID_IMAPISession});
    }
    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR*) override { return NoSupport("IMAPISession::GetLastError"); }

    STDMETHODIMP GetMsgStoresTable(ULONG ulFlags, LPMAPITABLE* lppTable) override
    {
        const CallEntry e = Enter("IMAPISession::GetMsgStoresTable", ulFlags);
        return HandOutTable(e, lppTable, [&] { return NewStoresTable(world); });
    }

    STDMETHODIMP OpenMsgStore(ULONG_PTR ulUIParam, ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface,
        ULONG ulFlags, LPMDB* lppMDB) override
    {
        // Resolved before Enter, because the call's text names the target. The lookup therefore
        // runs even when the call is then made to fail.
        const World::Impl::Entry* entry = world->impl->Resolve(cbEntryID, lpEntryID);
        // Only an entry of kind 'S' may pass, since entry->p is cast to Store* below without a
        // further check. The id of another kind of object is answered like an unknown one, with
        // MAPI_E_INVALID_ENTRYID.
        if (entry && entry->kind != 'S') entry = nullptr;
        const CallEntry e = Enter("IMAPISession::OpenMsgStore", ulFlags, 0,
            [&] { return TargetName(entry) + " ui=" + std::to_string(ulUIParam) + " iid=" + IidName(lpInterface); });
        NoteIid(e.index, lpInterface);
        // Tested ahead of the fault, so that every later return can rely on *lppMDB having been
        // set to null.
        if (!lppMDB) return Done(e, E_INVALIDARG);
        *lppMDB = nullptr;
        // The fault wins over a bad entry id or interface: a call with both reports the fault.
        if (FAILED(e.fault)) return Done(e, e.fault);
        if (!entry) return Done(e, MAPI_E_INVALID_ENTRYID);
        // A null lpInterface means the default interface and is accepted. The store is handed out
        // as IMsgStore whichever accepted id was asked for.
        if (lpInterface && *lpInterface != IID_IUnknown && *lpInterface != IID_IMsgStore)
            return Done(e, MAPI_E_INTERFACE_NOT_SUPPORTED);
        *lppMDB = NewStore(world, static_cast<Store*>(entry->p));
        // e.fault is not a failure here, but it can be a success code other than S_OK, so it is
        // returned along with the store.
        return Done(e, *lppMDB ? e.fault : MAPI_E_NOT_ENOUGH_MEMORY);
    }

    STDMETHODIMP OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
        LPUNKNOWN* lppUnk) override
    {
        // The null stands where a store's own OpenEntry passes its Store, since a session is not
        // tied to one.
        return OpenEntryOf(*this, "IMAPISession::OpenEntry", world, nullptr, cbEntryID, lpEntryID, lpInterface, ulFlags,
            lpulObjType, lppUnk);
    }

    STDMETHODIMP OpenAddressBook(ULONG_PTR, LPCIID, ULONG, LPADRBOOK*) override
    {
        return NoSupport("IMAPISession::OpenAddressBook");
    }
    STDMETHODIMP OpenProfileSection(LPMAPIUID, LPCIID, ULONG, LPPROFSECT*) override
    {
        return NoSupport("IMAPISession::OpenProfileSection");
    }
    STDMETHODIMP GetStatusTable(ULONG, LPMAPITABLE*) override { return NoSupport("IMAPISession::GetStatusTable"); }
    STDMETHODIMP CompareEntryIDs(ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG, ULONG*) override
    {
        return NoSupport("IMAPISession::CompareEntryIDs");
    }
    STDMETHODIMP Advise(ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*) override
    {
        return NoSupport("IMAPISession::Advise");
    }
    STDMETHODIMP Unadvise(ULONG) override { return NoSupport("IMAPISession::Unadvise"); }
    STDMETHODIMP MessageOptions(ULONG_PTR, ULONG, LPTSTR, LPMESSAGE) override
    {
        return NoSupport("IMAPISession::MessageOptions");
    }
    STDMETHODIMP QueryDefaultMessageOpt(LPTSTR, ULONG, ULONG*, LPSPropValue*) override
    {
        return NoSupport("IMAPISession::QueryDefaultMessageOpt");
    }
    STDMETHODIMP EnumAdrTypes(ULONG, ULONG*, LPTSTR**) override { return NoSupport("IMAPISession::EnumAdrTypes"); }
    STDMETHODIMP QueryIdentity(ULONG*, LPENTRYID*) override { return NoSupport("IMAPISession::QueryIdentity"); }
    // Logoff changes no state, so calling it again has the same effect as the first time. The
    // flags are noted but not acted on.
    STDMETHODIMP Logoff(ULONG_PTR ulUIParam, ULONG ulFlags, ULONG) override
    {
        // The session's objects stay usable until released, as the platform's do.
        const CallEntry e =
            Enter("IMAPISession::Logoff", ulFlags, 0, [&] { return "ui=" + std::to_string(ulUIParam); });
        return Done(e, e.fault);
    }
    STDMETHODIMP SetDefaultStore(ULONG, ULONG, LPENTRYID) override
    {
        return NoSupport("IMAPISession::SetDefaultStore");
    }
    STDMETHODIMP AdminServices(ULONG, LPSERVICEADMIN*) override { return NoSupport("IMAPISession::AdminServices"); }
    STDMETHODIMP ShowForm(
        ULONG_PTR, LPMDB, LPMAPIFOLDER, LPCIID, ULONG, LPMESSAGE, ULONG, ULONG, ULONG, ULONG, LPSTR) override
    {
        return NoSupport("IMAPISession::ShowForm");
    }
    STDMETHODIMP PrepareForm(LPCIID, LPMESSAGE, ULONG*) override { return NoSupport("IMAPISession::PrepareForm"); }

private:
    // Not owned: the World has to outlive the session and the objects opened through it.
    World* world;
};

}  // namespace
}  // namespace standin::detail

// Returns null when there is no memory for the session, so callers must test the result.
LPMAPISESSION standin::World::OpenSession()
{
    return new (std::nothrow) detail::SessionObject(this);
}
