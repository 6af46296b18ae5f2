/*
 * Turns a result code into text by a linear search through one fixed table, with eight hexadecimal
 * digits for a code that the table lacks. It keeps no state between calls, so teaching it a
 * further code takes one more row and nothing else.
 */
#include "HrNames.h"

#include <cstdio>

namespace host {

std::string HrName(HRESULT hr)
{
    struct Named {
        HRESULT hr;
        const char* szName;
    };
    // Searched from the top, so the first of two rows with equal values would win. The last row
    // needs its cast: 0xFFFFFFFF is an unsigned constant, and braces refuse to narrow it to the
    // signed HRESULT.
    static const Named names[] = {
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_POINTER, "E_POINTER"},
        {E_FAIL, "E_FAIL"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {E_ACCESSDENIED, "E_ACCESSDENIED"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {TYPE_E_BUFFERTOOSMALL, "TYPE_E_BUFFERTOOSMALL"},
        {MAPI_E_NO_SUPPORT, "MAPI_E_NO_SUPPORT"},
        {MAPI_E_UNKNOWN_FLAGS, "MAPI_E_UNKNOWN_FLAGS"},
        {MAPI_E_INVALID_ENTRYID, "MAPI_E_INVALID_ENTRYID"},
        {MAPI_E_OBJECT_DELETED, "MAPI_E_OBJECT_DELETED"},
        {MAPI_E_BUSY, "MAPI_E_BUSY"},
        {MAPI_E_NOT_FOUND, "MAPI_E_NOT_FOUND"},
        {MAPI_E_LOGON_FAILED, "MAPI_E_LOGON_FAILED"},
        {MAPI_E_USER_CANCEL, "MAPI_E_USER_CANCEL"},
        {MAPI_E_NETWORK_ERROR, "MAPI_E_NETWORK_ERROR"},
        {MAPI_E_DISK_ERROR, "MAPI_E_DISK_ERROR"},
        {MAPI_E_TOO_COMPLEX, "MAPI_E_TOO_COMPLEX"},
        {MAPI_E_CORRUPT_DATA, "MAPI_E_CORRUPT_DATA"},
        {MAPI_E_TIMEOUT, "MAPI_E_TIMEOUT"},
        {MAPI_E_NOT_INITIALIZED, "MAPI_E_NOT_INITIALIZED"},
        {MAPI_W_ERRORS_RETURNED, "MAPI_W_ERRORS_RETURNED"},
        {STG_E_INVALIDFUNCTION, "STG_E_INVALIDFUNCTION"},
        {STG_E_ACCESSDENIED, "STG_E_ACCESSDENIED"},
        {STG_E_WRITEFAULT, "STG_E_WRITEFAULT"},
        {STG_E_READFAULT, "STG_E_READFAULT"},
        {STG_E_MEDIUMFULL, "STG_E_MEDIUMFULL"},
        {static_cast<HRESULT>(0xFFFFFFFF), "0xFFFFFFFF (the dialog could not be created)"},
    };
    for (const Named& n : names) {
        if (n.hr == hr) return n.szName;
    }
    // Holds "0x", eight digits and the terminator, 11 characters in all. The cast gives %X the
    // unsigned type it expects, as failure codes are negative; a code of 2 comes out as
    // "0x00000002".
    char sz[16];
    std::snprintf(sz, sizeof sz, "0x%08X", static_cast<unsigned>(hr));
    return sz;
}

}  // namespace host
