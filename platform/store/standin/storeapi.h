// The store API of the stand-in's MAPI32.DLL: a few functions, exported by these names beside the
// platform's MAPI32 functions (platform/mapi32/mapi32.def), through which a program in another
// module keeps its worlds on the DLL's store. The program builds and reads the data of
// standin/world.h itself; the DLL holds each world's entry identifiers and serves its sessions.
// The Windows host binds them at run time (BindStoreApi); nothing links against them.
#pragma once

#include <string>

#include "standin/world.h"

extern "C" {
standin::World::Impl* StandinWorldOpen(standin::World* world);  // the DLL's part of a new world
void StandinWorldClose(standin::World::Impl* impl);
LPMAPISESSION StandinOpenSession(standin::World* world);
// The entry identifier of a message (fFolder false) or folder of world into pb; its length, or 0
// when it is not the world's or cbMax is too small.
ULONG StandinEntryIdOf(standin::World* world, const void* entry, BOOL fFolder, BYTE* pb, ULONG cbMax);
// World::OpenedMessages: how many there are, the first cMax of them into ppMessages.
ULONG StandinOpenedMessages(const standin::World* world, const standin::Message** ppMessages, ULONG cMax);
void StandinReset();
}

namespace standin {

// Binds the store API of the MAPI32.DLL this process loads; false with what to do when that DLL
// is not the stand-in's. Until it returns true, no world may be made.
bool BindStoreApi(std::string& error);

}  // namespace standin
