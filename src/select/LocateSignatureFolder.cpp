#include "entry/SignatureAction.h"

HRESULT SignatureAction::LocateSignatureFolder()
{
    return E_NOTIMPL;
}
