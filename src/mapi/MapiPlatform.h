// The one place that knows which build this is: the Windows build takes the toolchain's SDK
// headers, every other build takes the stand-in declarations from platform/include.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifdef AUTOSIG_DEFINE_GUIDS
#define USES_IID_IMessage
#endif
#include <windows.h>
#ifdef AUTOSIG_DEFINE_GUIDS
#include <initguid.h>
#endif
#include <mapix.h>
#include <mapiutil.h>
#include <mapiguid.h>
#include <mapitags.h>
#include <mapicode.h>
#else
#include "standin/mapi.h"
#endif

#include "mapi/PropTags.h"
