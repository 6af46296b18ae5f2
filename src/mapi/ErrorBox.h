// The one way autosig tells the user that something went wrong: a modal error box with no
// owner window, the caption "Error" and an OK button. It returns once the user dismissed it.
#pragma once

#include "mapi/MapiPlatform.h"

void ShowErrorBox(LPCSTR szText);

// Shows the error box with szText and hands back hr, so that a failure the user is told of ends
// in one statement: return FailWithBox(hr, "...").
HRESULT FailWithBox(HRESULT hr, LPCSTR szText);
