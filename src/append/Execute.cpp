#include "append/AppendSignatureBody.h"
#include "entry/SignatureAction.h"

STDMETHODIMP SignatureAction::Execute(ICustomActionCallback*, LPSTR, ULONG, LPENTRYID)
{
    return E_NOTIMPL;
}
