// The store face for a Windows program that is not the stand-in's MAPI32.DLL: the world's data is
// the program's own (StoreData.cpp), its identifiers and sessions are the DLL's, reached through
// the store API (standin/storeapi.h), bound by name. Nothing here runs before BindStoreApi: no
// static object calls into MAPI32.
#include <windows.h>

#include "standin/storeapi.h"

namespace standin {

namespace {

// Plain pointers, zero before BindStoreApi: nothing to construct at start-up.
struct StoreApi {
    decltype(&StandinWorldOpen) pfnWorldOpen;
    decltype(&StandinWorldClose) pfnWorldClose;
    decltype(&StandinOpenSession) pfnOpenSession;
    decltype(&StandinEntryIdOf) pfnEntryIdOf;
    decltype(&StandinOpenedMessages) pfnOpenedMessages;
    decltype(&StandinReset) pfnReset;
};
StoreApi g_api;

template <class Fn>
bool Bind(HMODULE hModule, const char* szName, Fn& pfn)
{
    pfn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(hModule, szName)));
    return pfn != nullptr;
}

constexpr ULONG cbEntryIdMax = 64;

}  // namespace

bool BindStoreApi(std::string& error)
{
    const HMODULE hModule = LoadLibraryA("MAPI32.DLL");
    StoreApi api{};
    const bool fBound = hModule && Bind(hModule, "StandinWorldOpen", api.pfnWorldOpen) &&
        Bind(hModule, "StandinWorldClose", api.pfnWorldClose) &&
        Bind(hModule, "StandinOpenSession", api.pfnOpenSession) &&
        Bind(hModule, "StandinEntryIdOf", api.pfnEntryIdOf) &&
        Bind(hModule, "StandinOpenedMessages", api.pfnOpenedMessages) && Bind(hModule, "StandinReset", api.pfnReset);
    if (!fBound) {
        error = hModule ? "the MAPI32.DLL loaded is not the preview's stand-in; under Wine set "
                          "WINEDLLOVERRIDES=mapi32=n (see README.txt)"
                        : "MAPI32.DLL cannot be loaded; put the preview's MAPI32.DLL beside the program "
                          "(see README.txt)";
        return false;
    }
    g_api = api;
    return true;
}

World::World() : impl(g_api.pfnWorldOpen(this)) {}

World::~World()
{
    g_api.pfnWorldClose(impl);
}

LPMAPISESSION World::OpenSession()
{
    return g_api.pfnOpenSession(this);
}

std::vector<BYTE> World::EntryIdOf(const Message& message)
{
    BYTE ab[cbEntryIdMax];
    return std::vector<BYTE>(ab, ab + g_api.pfnEntryIdOf(this, &message, FALSE, ab, sizeof(ab)));
}

std::vector<BYTE> World::EntryIdOf(const Folder& folder)
{
    BYTE ab[cbEntryIdMax];
    return std::vector<BYTE>(ab, ab + g_api.pfnEntryIdOf(this, &folder, TRUE, ab, sizeof(ab)));
}

std::vector<const Message*> World::OpenedMessages() const
{
    std::vector<const Message*> opened(g_api.pfnOpenedMessages(this, nullptr, 0));
    opened.resize(g_api.pfnOpenedMessages(this, opened.data(), static_cast<ULONG>(opened.size())));
    return opened;
}

void Reset()
{
    g_api.pfnReset();
}

}  // namespace standin
