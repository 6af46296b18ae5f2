// A message store: its properties (the IPM subtree among them) and OpenEntry of its folders.
#include <new>

#include "Provider.h"

namespace standin::detail {
namespace {

// Wraps one Store of the World as an IMsgStore. Properties are worked out by StoreProp at the time
// of the call, and entries are opened by the same OpenEntryOf the session uses, so the object
// holds no copy of the store's data. Methods outside these two tasks answer through Unsupported.
class StoreObject final : public PropObject<IMsgStore> {
public:
    StoreObject(World* pWorld, Store* pStore)
        : PropObject("IMsgStore", NameOf("store:", pStore->name)), world(pWorld), store(pStore)
    {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return DoQueryInterface(riid, ppv, static_cast<IMsgStore*>(this), {&IID_IUnknown, &IID_IMsgStore});
    }

    STDMETHODIMP GetProps(
        LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues, LPSPropValue* lppPropArray) override
    {
        // The stores table fills its cells from StoreProp too, so a store's row and its GetProps
        // draw on one source. A property added there becomes available to both.
        return GetPropsOf(*this, "IMsgStore::GetProps", lpPropTagArray, ulFlags, lpcValues, lppPropArray,
            {PR_ENTRYID, PR_DISPLAY_NAME_A, PR_IPM_SUBTREE_ENTRYID, PR_OBJECT_TYPE},
            [this](ULONG tag) { return StoreProp(world, *store, tag); });
    }

    STDMETHODIMP OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
        LPUNKNOWN* lppUnk) override
    {
        // Passing store tells OpenEntryOf which store the call came through; the session passes
        // null in its place.
        return OpenEntryOf(*this, "IMsgStore::OpenEntry", world, store, cbEntryID, lpEntryID, lpInterface, ulFlags,
            lpulObjType, lppUnk);
    }

    // Unsupported gets the bare method name, without the "IMsgStore::" that the served methods
    // write out.
    STDMETHODIMP Advise(ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*) override { return Unsupported("Advise"); }
    STDMETHODIMP Unadvise(ULONG) override { return Unsupported("Unadvise"); }
    STDMETHODIMP CompareEntryIDs(ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG, ULONG*) override
    {
        return Unsupported("CompareEntryIDs");
    }
    STDMETHODIMP SetReceiveFolder(LPTSTR, ULONG, ULONG, LPENTRYID) override { return Unsupported("SetReceiveFolder"); }
    STDMETHODIMP GetReceiveFolder(LPTSTR, ULONG, ULONG*, LPENTRYID*, LPTSTR*) override
    {
        return Unsupported("GetReceiveFolder");
    }
    STDMETHODIMP GetReceiveFolderTable(ULONG, LPMAPITABLE*) override { return Unsupported("GetReceiveFolderTable"); }
    STDMETHODIMP StoreLogoff(ULONG*) override { return Unsupported("StoreLogoff"); }
    STDMETHODIMP AbortSubmit(ULONG, LPENTRYID, ULONG) override { return Unsupported("AbortSubmit"); }
    STDMETHODIMP GetOutgoingQueue(ULONG, LPMAPITABLE*) override { return Unsupported("GetOutgoingQueue"); }
    STDMETHODIMP SetLockState(LPMESSAGE, ULONG) override { return Unsupported("SetLockState"); }
    STDMETHODIMP FinishedMsg(ULONG, ULONG, LPENTRYID) override { return Unsupported("FinishedMsg"); }
    STDMETHODIMP NotifyNewMail(LPNOTIFICATION) override { return Unsupported("NotifyNewMail"); }

private:
    // Both pointers are borrowed. Releasing this object leaves the Store in the World, and a later
    // OpenMsgStore can wrap it again.
    World* world;
    Store* store;
};

}  // namespace

// Null means out of memory, which OpenMsgStore turns into MAPI_E_NOT_ENOUGH_MEMORY.
IMsgStore* NewStore(World* world, Store* store)
{
    return new (std::nothrow) StoreObject(world, store);
}

}  // namespace standin::detail
