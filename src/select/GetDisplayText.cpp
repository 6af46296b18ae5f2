#include <cstring>

#include "select/Configure.h"

// The text the host shows for a rule's parameter is the folder name itself.
HRESULT CopyDisplayText(LPCSTR lpszParameter, LPSTR lpszText, ULONG cchText)
{
    // The size counts characters without the NUL; a parameter of any length obeys it.
    const size_t cch = strlen(lpszParameter);
    if (cch > cchText) return TYPE_E_BUFFERTOOSMALL;
    memcpy(lpszText, lpszParameter, cch + 1);
    return S_OK;
}
