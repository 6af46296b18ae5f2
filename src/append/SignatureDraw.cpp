#include "append/SignatureDraw.h"

ULONG CurrentTimeSeconds()
{
    // The system clock counts 100-nanosecond ticks since 1601; 11644473600 seconds lie between
    // 1601 and 1970.
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    const ULONGLONG ullTicks = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<ULONG>(ullTicks / 10000000 - 11644473600ULL);
}
