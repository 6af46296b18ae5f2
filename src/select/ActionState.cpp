/*
 * Moves the host's session reference into the holder without an AddRef; the holder's Reset later
 * releases it.
 */
#include "select/ActionState.h"

HRESULT TakeSession(ICustomActionCallback* lpCallback, ComRef<IMAPISession>& lpSession)
{
    lpSession.Reset();
    LPMAPISESSION lpNewSession = nullptr;  // kept only on success
    const HRESULT hr = lpCallback->GetSession(&lpNewSession);
    if (SUCCEEDED(hr)) *lpSession.Out() = lpNewSession;
    return hr;
}
