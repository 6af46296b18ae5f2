// check on a MAPI store, read-only: the walk behind autosig-check. It logs on, finds the default
// store and "Signature" at the top of its IPM subtree by the tables, restriction and names the
// action uses, walks the sets and their messages, reads at most the first 200 bytes of each
// signature's plain-text body, logs off and hands back check's lines (lint/Findings.h).
//
// Every object is opened without MAPI_MODIFY and without MAPI_BEST_ACCESS, and nothing that could
// change the store is ever called. Whether the user may modify a signature (the action opens
// signatures for modification) comes from PR_ACCESS in the contents table.
#pragma once

#include <string>
#include <vector>

#include "PlatformSdk.h"

namespace lint {

// The MAPI functions the walk calls. The program binds them by name from the MAPI32.DLL it loads
// at run time; the tests hand in the stand-in's.
struct MapiFunctions {
    MAPIINITIALIZE* pfnInitialize;
    MAPILOGONEX* pfnLogonEx;
    MAPIUNINITIALIZE* pfnUninitialize;
    MAPIFREEBUFFER* pfnFreeBuffer;
};

struct MapiCheckResult {
    int exitCode;                    // 0 nothing found (notes alone), 1 a finding, 3 could not run
    std::vector<std::string> lines;  // check's lines, in the order found
    std::string error;               // exit 3: the reason, one line, naming the MAPI error
};

// Logs on to the profile named (null: the default one, the system asking only when it must) and
// checks its default store. hrName names a result code as a user reads it.
MapiCheckResult CheckMapiStore(const MapiFunctions& mapi, const std::string* profile, std::string (*hrName)(HRESULT));

}  // namespace lint
