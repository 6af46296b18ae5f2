// The platform's interface identifiers, for the stand-in's own build. In the Windows build the
// toolchain's uuid library and MAPI headers define them.
#ifndef _WIN32

#include "PlatformSdk.h"

// {xxxxxxxx-0000-0000-C000-000000000046}: the platform's OLE identifiers.
#define STANDIN_OLE_IID(name, l) extern "C" const IID name = {l, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}

STANDIN_OLE_IID(IID_IUnknown, 0x00000000);
STANDIN_OLE_IID(IID_IStream, 0x0000000C);
STANDIN_OLE_IID(IID_IMAPISession, 0x00020300);
STANDIN_OLE_IID(IID_IMAPITable, 0x00020301);
STANDIN_OLE_IID(IID_IMsgStore, 0x00020306);
STANDIN_OLE_IID(IID_IMessage, 0x00020307);
STANDIN_OLE_IID(IID_IMAPIFolder, 0x0002030C);
extern "C" const IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

#else

#define USES_IID_IMAPISession
#define USES_IID_IMAPITable
#define USES_IID_IMsgStore
#define USES_IID_IMessage
#define USES_IID_IMAPIFolder
#define PLATFORM_DEFINE_GUIDS
#include "PlatformSdk.h"

#endif
