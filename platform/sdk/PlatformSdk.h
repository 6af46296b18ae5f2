// The platform's declarations of Windows, COM and MAPI, for everything built here: the product,
// the stand-in, the host program and the tests. The one place that picks them: the Windows build
// takes the toolchain's SDK headers, every other build the stand-in's own (standin/mapi.h), which
// declare the same names with the platform's values and layouts.
//
// The one file of a module that gives the interface identifiers it names a home defines
// PLATFORM_DEFINE_GUIDS (and, for the SDK, the USES_IID_ names it wants) before including this.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#ifdef PLATFORM_DEFINE_GUIDS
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
