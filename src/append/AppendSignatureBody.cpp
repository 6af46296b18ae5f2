#include "append/AppendSignatureBody.h"

HRESULT AppendSignatureBody(LPMAPISESSION, ULONG, LPENTRYID, ULONG, LPENTRYID)
{
    return E_NOTIMPL;
}
