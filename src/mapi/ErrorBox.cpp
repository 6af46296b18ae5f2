/*
 * Blocks the caller in MessageBoxA, then returns hr unchanged.
 */
#include "mapi/ErrorBox.h"

void ShowErrorBox(LPCSTR szText)
{
    MessageBoxA(nullptr, szText, "Error", MB_ICONERROR);
}

HRESULT FailWithBox(HRESULT hr, LPCSTR szText)
{
    ShowErrorBox(szText);
    return hr;
}
