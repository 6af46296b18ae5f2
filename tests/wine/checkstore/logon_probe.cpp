// A program that logs on through the MAPI32.DLL beside it, as a client of the user's own store
// does: MAPI32.DLL loaded at run time and its functions taken by name, the default profile, the
// stores table, every folder of the default store's IPM subtree with PR_ACCESS of its messages,
// all opened for reading only; then it logs off. One line per store, folder and message; exit 3
// with the function and its result when MAPI cannot start or the logon fails.
#include <cstdio>
#include <string>

#include "PlatformSdk.h"

namespace {

// These are function types, not pointer types, to match the MAPI typedefs that Proc takes; the
// variables below add the pointer.
typedef HRESULT(STDAPICALLTYPE HRQUERYALLROWS)(
    LPMAPITABLE, LPSPropTagArray, LPSRestriction, LPSSortOrderSet, LONG, LPSRowSet*);
typedef void(STDAPICALLTYPE FREEPROWS)(LPSRowSet);

// Set by main before the walk starts. The functions below call them without a null check, so main
// must stop when one is missing.
HRQUERYALLROWS* g_pfnQueryAllRows;
FREEPROWS* g_pfnFreeProws;
MAPIFREEBUFFER* g_pfnFreeBuffer;

// The rows of a table in the columns asked, or null.
LPSRowSet Rows(IMAPITable* lpTable, const SPropTagArray* lpCols)
{
    LPSRowSet lpRows = nullptr;
    // No restriction, no sort order and a row limit of 0, which means no limit. The caller owns
    // the returned rows and frees them with g_pfnFreeProws.
    const HRESULT hr = g_pfnQueryAllRows(lpTable, const_cast<LPSPropTagArray>(lpCols), nullptr, nullptr, 0, &lpRows);
    if (FAILED(hr)) std::printf("HrQueryAllRows: 0x%08lX\n", static_cast<unsigned long>(hr));
    return SUCCEEDED(hr) ? lpRows : nullptr;
}

// MAPI returns a column that has no value with the type PT_ERROR in its tag, and the union then
// holds an error code, so the type is tested before the string pointer is read.
std::string Name(const SPropValue& pv)
{
    return PROP_TYPE(pv.ulPropTag) == PT_STRING8 ? pv.Value.lpszA : "<no name>";
}

std::string Access(const SPropValue& pv)
{
    return pv.ulPropTag == PR_ACCESS ? std::to_string(pv.Value.l) : "<none>";
}

// Prints a folder's messages, then goes depth first into its subfolders. path is empty for the
// root and otherwise ends in a slash: for a folder "Inbox" it prints "folder Inbox", recurses with
// "Inbox/", and a message "Hello" there prints as "message Inbox/Hello".
void Walk(IMAPIFolder* lpFolder, const std::string& path)
{
    SizedSPropTagArray(2, sptMessages) = {2, {PR_DISPLAY_NAME_A, PR_ACCESS}};
    IMAPITable* lpTable = nullptr;
    if (SUCCEEDED(lpFolder->GetContentsTable(0, &lpTable))) {
        if (LPSRowSet lpRows = Rows(lpTable, reinterpret_cast<LPSPropTagArray>(&sptMessages))) {
            for (ULONG i = 0; i < lpRows->cRows; ++i) {
                const SPropValue* pv = lpRows->aRow[i].lpProps;
                std::printf("message %s%s access=%s\n", path.c_str(), Name(pv[0]).c_str(), Access(pv[1]).c_str());
            }
            g_pfnFreeProws(lpRows);
        }
        lpTable->Release();
    }
    SizedSPropTagArray(3, sptFolders) = {3, {PR_DISPLAY_NAME_A, PR_ENTRYID, PR_ACCESS}};
    if (FAILED(lpFolder->GetHierarchyTable(0, &lpTable))) return;
    if (LPSRowSet lpRows = Rows(lpTable, reinterpret_cast<LPSPropTagArray>(&sptFolders))) {
        for (ULONG i = 0; i < lpRows->cRows; ++i) {
            // The values come in the order of the columns asked for: name, entry ID, access.
            const SPropValue* pv = lpRows->aRow[i].lpProps;
            const std::string sub = path + Name(pv[0]);
            std::printf("folder %s access=%s\n", sub.c_str(), Access(pv[2]).c_str());
            ULONG ulType = 0;
            IMAPIFolder* lpSub = nullptr;
            if (PROP_TYPE(pv[1].ulPropTag) == PT_BINARY &&
                SUCCEEDED(lpFolder->OpenEntry(pv[1].Value.bin.cb, reinterpret_cast<LPENTRYID>(pv[1].Value.bin.lpb),
                    nullptr, 0, &ulType, reinterpret_cast<LPUNKNOWN*>(&lpSub)))) {
                // The parent's rows stay allocated during the recursion, because pv and the entry
                // ID point into them and the loop goes on to the next row afterwards.
                Walk(lpSub, sub + "/");
                lpSub->Release();
            }
        }
        g_pfnFreeProws(lpRows);
    }
    lpTable->Release();
}

// Lists every store but opens only the one marked as default. What cannot be opened is skipped and
// does not change the exit code.
void WalkDefaultStore(IMAPISession* lpSession)
{
    IMAPITable* lpTable = nullptr;
    if (FAILED(lpSession->GetMsgStoresTable(0, &lpTable))) return;
    SizedSPropTagArray(3, sptStores) = {3, {PR_DISPLAY_NAME_A, PR_ENTRYID, PR_DEFAULT_STORE}};
    LPSRowSet lpRows = Rows(lpTable, reinterpret_cast<LPSPropTagArray>(&sptStores));
    // The rows are a separate allocation and stay valid after the table is released.
    lpTable->Release();
    if (!lpRows) return;
    for (ULONG i = 0; i < lpRows->cRows; ++i) {
        const SPropValue* pv = lpRows->aRow[i].lpProps;
        // The tag is compared first, since a store without the property has an error code where
        // the flag would be.
        const bool fDefault = pv[2].ulPropTag == PR_DEFAULT_STORE && pv[2].Value.b;
        std::printf("store %s%s\n", Name(pv[0]).c_str(), fDefault ? " (default)" : "");
        if (!fDefault) continue;
        IMsgStore* lpStore = nullptr;
        if (FAILED(lpSession->OpenMsgStore(
                0, pv[1].Value.bin.cb, reinterpret_cast<LPENTRYID>(pv[1].Value.bin.lpb), nullptr, 0, &lpStore)))
            continue;
        SizedSPropTagArray(1, sptSubtree) = {1, {PR_IPM_SUBTREE_ENTRYID}};
        ULONG cValues = 0;
        LPSPropValue lpProps = nullptr;
        ULONG ulType = 0;
        IMAPIFolder* lpRoot = nullptr;
        // GetProps also succeeds, with a warning, when a property is missing. The tag test is
        // therefore needed before the entry ID is used.
        if (SUCCEEDED(lpStore->GetProps(reinterpret_cast<LPSPropTagArray>(&sptSubtree), 0, &cValues, &lpProps)) &&
            lpProps[0].ulPropTag == PR_IPM_SUBTREE_ENTRYID &&
            SUCCEEDED(lpStore->OpenEntry(lpProps[0].Value.bin.cb, reinterpret_cast<LPENTRYID>(lpProps[0].Value.bin.lpb),
                nullptr, 0, &ulType, reinterpret_cast<LPUNKNOWN*>(&lpRoot)))) {
            Walk(lpRoot, "");
            lpRoot->Release();
        }
        // Freed only after OpenEntry, which reads the entry ID from this memory, and also when the
        // subtree did not open. It is null if GetProps returned nothing.
        if (lpProps) g_pfnFreeBuffer(lpProps);
        lpStore->Release();
    }
    g_pfnFreeProws(lpRows);
}

}  // namespace

// A function of the DLL by name, as the type it has.
template <class F>
F* Proc(HMODULE hModule, const char* szName)
{
    // Null when the DLL has no export of that name; main tests all the results together.
    return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(hModule, szName)));
}

int main()
{
    HMODULE hMapi = LoadLibraryA("MAPI32.DLL");
    if (!hMapi) {
        std::printf("MAPI32.DLL cannot be loaded\n");
        return 3;
    }
    auto* pfnInitialize = Proc<MAPIINITIALIZE>(hMapi, "MAPIInitialize");
    auto* pfnLogonEx = Proc<MAPILOGONEX>(hMapi, "MAPILogonEx");
    auto* pfnUninitialize = Proc<MAPIUNINITIALIZE>(hMapi, "MAPIUninitialize");
    // These two are exported under their decorated 32-bit stdcall names, where the suffix is the
    // size of the arguments in bytes: six of 4 bytes make 24, and one makes 4.
    g_pfnQueryAllRows = Proc<HRQUERYALLROWS>(hMapi, "HrQueryAllRows@24");
    g_pfnFreeProws = Proc<FREEPROWS>(hMapi, "FreeProws@4");
    g_pfnFreeBuffer = Proc<MAPIFREEBUFFER>(hMapi, "MAPIFreeBuffer");
    if (!pfnInitialize || !pfnLogonEx || !pfnUninitialize || !g_pfnQueryAllRows || !g_pfnFreeProws ||
        !g_pfnFreeBuffer) {
        std::printf("MAPI32.DLL lacks a function\n");
        return 3;
    }
    // Has to succeed before the logon. Once it has, each way out calls pfnUninitialize, after the
    // session is released.
    HRESULT hr = pfnInitialize(nullptr);
    if (FAILED(hr)) {
        std::printf("MAPIInitialize: 0x%08lX\n", static_cast<unsigned long>(hr));
        return 3;
    }
    IMAPISession* lpSession = nullptr;
    hr = pfnLogonEx(0, nullptr, nullptr, MAPI_EXTENDED | MAPI_NO_MAIL | MAPI_USE_DEFAULT | MAPI_LOGON_UI, &lpSession);
    if (FAILED(hr)) {
        std::printf("MAPILogonEx: 0x%08lX\n", static_cast<unsigned long>(hr));
        pfnUninitialize();
        return 3;
    }
    WalkDefaultStore(lpSession);
    lpSession->Logoff(0, 0, 0);
    lpSession->Release();
    pfnUninitialize();
    return 0;
}
