/*
 * Passes each object the audit still holds through an allowance per interface, then adds buffers
 * and surplus heap blocks, and joins what is left over into one comma-separated text.
 */
#include "HeldBetweenCalls.h"

#include "standin/audit.h"

std::string standin::HeldBetweenCalls(size_t cActions)
{
    std::string text;
    size_t cSessions = 0, cStores = 0, cFolders = 0;
    for (const HeldObject& object : HeldObjects()) {
        size_t* pcKept = object.iface == "IMAPISession" ? &cSessions
            : object.iface == "IMsgStore"               ? &cStores
            : object.iface == "IMAPIFolder"             ? &cFolders
                                                        : nullptr;
        // The tally rises only for an object with exactly one reference. With cActions 1, a second
        // singly held folder is reported, and a folder with two references is reported without
        // using up the allowance.
        if (pcKept && object.cRefs == 1 && ++*pcKept <= cActions) continue;
        text += (text.empty() ? "" : ", ") + object.name + " (" + std::to_string(object.cRefs) + ")";
    }
    if (const size_t cBuffers = LiveBuffers())
        text += (text.empty() ? "" : ", ") + std::to_string(cBuffers) + " MAPI buffers";
    if (const size_t cBlocks = LiveHeapBlocks(); cBlocks > cActions)
        text += (text.empty() ? "" : ", ") + std::to_string(cBlocks) + " heap blocks";
    return text;
}
