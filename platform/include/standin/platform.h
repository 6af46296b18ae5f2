// The platform's declarations as the stand-in itself takes them. In the native build they are
// the stand-in's own (standin/mapi.h); in the Windows build, where the stand-in becomes a
// MAPI32.DLL, they are the SDK's, and what the SDK leaves out is stated here.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mapix.h>
#include <mapiutil.h>
#include <mapiguid.h>
#include <mapitags.h>
#include <mapicode.h>

#ifndef PR_BODY_HTML_A
#define PR_BODY_HTML_A PROP_TAG(PT_STRING8, 0x1013)
#endif
#else
#include "standin/mapi.h"
#endif
