// A folder: its properties, its hierarchy and contents tables, and OpenEntry in its store.
#include <new>

#include "Provider.h"

namespace standin::detail {
namespace {

// The calls that read the folder hand their work to shared helpers (GetPropsOf, HandOutTable,
// OpenEntryOf), and this class supplies the method name for the log and the world, store and
// folder to read from. The remaining IMAPIFolder calls end in Unsupported, so nothing in this
// class changes the folder. It keeps no copy of the folder's data: properties and tables are built
// from the three pointers when a call asks for them.
class FolderObject final : public PropObject<IMAPIFolder> {
public:
    // pFolder must not be null, because its name is read for the object's name before the body
    // runs.
    FolderObject(World* pWorld, Store* pStore, Folder* pFolder)
        : PropObject("IMAPIFolder", NameOf("folder:", pFolder->name)), world(pWorld), store(pStore), folder(pFolder)
    {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // One pointer serves both identifiers, since IMAPIFolder derives from IUnknown.
        return DoQueryInterface(riid, ppv, static_cast<IMAPIFolder*>(this), {&IID_IUnknown, &IID_IMAPIFolder});
    }

    STDMETHODIMP GetProps(
        LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues, LPSPropValue* lppPropArray) override
    {
        // The braces hold the folder's own list of tags. The callback looks each tag up through
        // FolderProp at the time of the call, so no value is cached here.
        return GetPropsOf(*this, "IMAPIFolder::GetProps", lpPropTagArray, ulFlags, lpcValues, lppPropArray,
            {PR_ENTRYID, PR_DISPLAY_NAME_A, PR_CONTENT_COUNT, PR_OBJECT_TYPE, PR_ACCESS},
            [this](ULONG tag) { return FolderProp(world, store, *folder, tag); });
    }

    STDMETHODIMP GetHierarchyTable(ULONG ulFlags, LPMAPITABLE* lppTable) override
    {
        const CallEntry e = Enter("IMAPIFolder::GetHierarchyTable", ulFlags);
        // Of ulFlags, only this bit affects which table is built: 0 gives fDeep false, 1 gives
        // true.
        const bool fDeep = (ulFlags & CONVENIENT_DEPTH) != 0;
        // The table is built in a callback, which leaves it to HandOutTable whether to build one
        // for this entry. The captures by reference hold only while this call runs.
        return HandOutTable(e, lppTable, [&] { return NewHierarchyTable(world, store, folder, fDeep); });
    }

    STDMETHODIMP GetContentsTable(ULONG ulFlags, LPMAPITABLE* lppTable) override
    {
        const CallEntry e = Enter("IMAPIFolder::GetContentsTable", ulFlags);
        // ulFlags goes into the call's entry only; it does not change the table.
        return HandOutTable(e, lppTable, [&] { return NewContentsTable(world, store, folder); });
    }

    STDMETHODIMP OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
        LPUNKNOWN* lppUnk) override
    {
        // The folder itself is not passed on, only world and store, so the identifier is looked up
        // without regard to which folder was asked.
        return OpenEntryOf(*this, "IMAPIFolder::OpenEntry", world, store, cbEntryID, lpEntryID, lpInterface, ulFlags,
            lpulObjType, lppUnk);
    }

    STDMETHODIMP SetSearchCriteria(LPSRestriction, LPENTRYLIST, ULONG) override
    {
        return Unsupported("SetSearchCriteria");
    }
    STDMETHODIMP GetSearchCriteria(ULONG, LPSRestriction*, LPENTRYLIST*, ULONG*) override
    {
        return Unsupported("GetSearchCriteria");
    }
    STDMETHODIMP CreateMessage(LPCIID, ULONG ulFlags, LPMESSAGE*) override
    {
        return Unsupported("CreateMessage", ulFlags);
    }
    STDMETHODIMP CopyMessages(LPENTRYLIST, LPCIID, LPVOID, ULONG, LPMAPIPROGRESS, ULONG ulFlags) override
    {
        return Unsupported("CopyMessages", ulFlags);
    }
    STDMETHODIMP DeleteMessages(LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG ulFlags) override
    {
        return Unsupported("DeleteMessages", ulFlags);
    }
    STDMETHODIMP CreateFolder(ULONG, LPTSTR, LPTSTR, LPCIID, ULONG ulFlags, LPMAPIFOLDER*) override
    {
        return Unsupported("CreateFolder", ulFlags);
    }
    STDMETHODIMP CopyFolder(ULONG, LPENTRYID, LPCIID, LPVOID, LPTSTR, ULONG, LPMAPIPROGRESS, ULONG ulFlags) override
    {
        return Unsupported("CopyFolder", ulFlags);
    }
    STDMETHODIMP DeleteFolder(ULONG, LPENTRYID, ULONG, LPMAPIPROGRESS, ULONG ulFlags) override
    {
        return Unsupported("DeleteFolder", ulFlags);
    }
    STDMETHODIMP SetReadFlags(LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG ulFlags) override
    {
        return Unsupported("SetReadFlags", ulFlags);
    }
    STDMETHODIMP GetMessageStatus(ULONG, LPENTRYID, ULONG, ULONG*) override { return Unsupported("GetMessageStatus"); }
    STDMETHODIMP SetMessageStatus(ULONG, LPENTRYID, ULONG, ULONG, ULONG*) override
    {
        return Unsupported("SetMessageStatus");
    }
    STDMETHODIMP SaveContentsSort(LPSSortOrderSet, ULONG) override { return Unsupported("SaveContentsSort"); }
    STDMETHODIMP EmptyFolder(ULONG, LPMAPIPROGRESS, ULONG ulFlags) override
    {
        return Unsupported("EmptyFolder", ulFlags);
    }

private:
    // Borrowed, not owned: nothing here deletes them, so all three must outlive the object.
    World* world;
    Store* store;
    Folder* folder;
};

}  // namespace

IMAPIFolder* NewFolder(World* world, Store* store, Folder* folder)
{
    // Null means that the object could not be allocated, so the caller has to test the result.
    return new (std::nothrow) FolderObject(world, store, folder);
}

}  // namespace standin::detail
