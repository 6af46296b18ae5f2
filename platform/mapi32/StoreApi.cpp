// The store API of the stand-in's MAPI32.DLL (standin/storeapi.h): the DLL's side of the worlds
// that a program in another module builds.
#include <cstring>

#include "../src/Provider.h"
#include "standin/storeapi.h"

using standin::Message;
using standin::World;

// The Impl is created in this DLL, so it must go back through StandinWorldClose. Deleting it in
// the calling module could use a different heap.
extern "C" World::Impl* StandinWorldOpen(World* world)
{
    return standin::detail::NewWorldImpl(world);
}

extern "C" void StandinWorldClose(World::Impl* impl)
{
    delete impl;
}

extern "C" LPMAPISESSION StandinOpenSession(World* world)
{
    return world->OpenSession();
}

// The void pointer carries no type, so fFolder must match what entry points to. An empty or
// oversized identifier returns 0 and leaves pb untouched.
extern "C" ULONG StandinEntryIdOf(World* world, const void* entry, BOOL fFolder, BYTE* pb, ULONG cbMax)
{
    const std::vector<BYTE> id = fFolder ? world->EntryIdOf(*static_cast<const standin::Folder*>(entry))
                                         : world->EntryIdOf(*static_cast<const Message*>(entry));
    if (id.empty() || id.size() > cbMax) return 0;
    std::memcpy(pb, id.data(), id.size());
    return static_cast<ULONG>(id.size());
}

// Returns the full count even when fewer fit: with five opened and cMax 3, it fills three and
// returns 5.
extern "C" ULONG StandinOpenedMessages(const World* world, const Message** ppMessages, ULONG cMax)
{
    const std::vector<const Message*> opened = world->OpenedMessages();
    for (ULONG i = 0; i < cMax && i < opened.size(); ++i) ppMessages[i] = opened[i];
    return static_cast<ULONG>(opened.size());
}

extern "C" void StandinReset()
{
    standin::Reset();
}
