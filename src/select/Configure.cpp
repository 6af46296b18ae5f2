#include "entry/SignatureAction.h"

STDMETHODIMP SignatureAction::Configure(ICustomActionCallback*, LPSTR, ULONG, LPSTR, ULONG)
{
    return E_NOTIMPL;
}

STDMETHODIMP SignatureAction::GetDisplayText(ULONG, LPSTR, LPSTR, ULONG)
{
    return E_NOTIMPL;
}
