// Stand-in declarations of the Win32 base types, result codes and user-interface calls that
// autosig uses, for builds that are not Windows. Names, values and layouts are the platform's;
// the behaviour behind the functions lives in platform/src.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDAPICALLTYPE
#define STDMETHODCALLTYPE

typedef int BOOL;
typedef int WINBOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// The platform's long is 32 bits even in 64-bit programs, while other systems often make it 64.
// DWORD, LONG and ULONG are therefore built on int, which keeps structures and result codes at
// their platform size.
typedef unsigned int DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef int LONG;
typedef unsigned int ULONG;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef float FLOAT;
typedef char CHAR;
typedef wchar_t WCHAR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef size_t SIZE_T;
// Message parameters are as wide as a pointer, so a caller can pass an address through one and
// cast it back without losing bits.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef LONG SCODE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef BYTE* LPBYTE;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef LPSTR LPTSTR;
typedef ULONG* LPULONG;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;

// These structs are declared but never defined here. They exist to make HWND and HINSTANCE
// distinct pointer types, so that passing one for the other fails to compile, which plain void*
// handles would allow.
struct HWND__;
struct HINSTANCE__;
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The two halves form one 64-bit count, high * 2^32 + low, of 100-nanosecond steps since 1601. The
// struct is only 4-byte aligned, so combine the halves by shifting rather than by casting its
// address to a 64-bit pointer.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

// Both members share the same eight bytes, and the halves match QuadPart only on a little-endian
// machine. The sign sits in HighPart: a QuadPart of -1 reads as LowPart 0xFFFFFFFF and HighPart
// -1.
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER;

typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER;

// Result codes.
#define _HRESULT_TYPEDEF_(sc) ((HRESULT)(sc))
// Only the sign bit decides, so S_FALSE (1) counts as success too. Code that must tell the two
// apart has to compare with S_OK.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Keeps the low 16 bits and drops severity and facility: E_INVALIDARG, 0x80070057, gives 0x57,
// which is 87.
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define SCODE_CODE(sc) ((sc)&0xFFFF)
#define FACILITY_ITF 4
// Severity goes to bit 31, the facility to bit 16 upwards and the code to the bottom: (1,
// FACILITY_ITF, 0x10F) gives 0x8004010F. The parts are shifted as unsigned values and are not
// masked, so a code above 0xFFFF would spill into the facility.
#define MAKE_SCODE(sev, fac, code) \
    ((SCODE)(((unsigned int)(sev) << 31) | ((unsigned int)(fac) << 16) | ((unsigned int)(code))))

#define S_OK _HRESULT_TYPEDEF_(0x00000000)
#define S_FALSE _HRESULT_TYPEDEF_(0x00000001)
// A literal with the top bit set is unsigned in C++; the cast to HRESULT is what makes this and
// the other error codes negative.
#define E_NOTIMPL _HRESULT_TYPEDEF_(0x80004001)
#define E_NOINTERFACE _HRESULT_TYPEDEF_(0x80004002)
#define E_POINTER _HRESULT_TYPEDEF_(0x80004003)
#define E_FAIL _HRESULT_TYPEDEF_(0x80004005)
#define E_UNEXPECTED _HRESULT_TYPEDEF_(0x8000FFFF)
#define E_ACCESSDENIED _HRESULT_TYPEDEF_(0x80070005)
#define E_OUTOFMEMORY _HRESULT_TYPEDEF_(0x8007000E)
#define E_INVALIDARG _HRESULT_TYPEDEF_(0x80070057)
#define TYPE_E_BUFFERTOOSMALL _HRESULT_TYPEDEF_(0x80028016)
#define STG_E_INVALIDFUNCTION _HRESULT_TYPEDEF_(0x80030001)
#define STG_E_ACCESSDENIED _HRESULT_TYPEDEF_(0x80030005)
#define STG_E_INVALIDPOINTER _HRESULT_TYPEDEF_(0x80030009)
#define STG_E_WRITEFAULT _HRESULT_TYPEDEF_(0x8003001D)
#define STG_E_READFAULT _HRESULT_TYPEDEF_(0x8003001E)
#define STG_E_MEDIUMFULL _HRESULT_TYPEDEF_(0x80030070)
#define STG_E_REVERTED _HRESULT_TYPEDEF_(0x80030102)

// Module entry.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Words of a message parameter.
#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xFFFF))
// Takes bits 16 to 31 only; on a 64-bit build the upper half of the parameter is ignored.
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xFFFF))
// The first argument becomes the low word: MAKELONG(1, 2) is 0x00020001. The high word is widened
// to DWORD before the shift, so that a value from 0x8000 up does not overflow a signed int.
#define MAKELONG(a, b) \
    ((LONG)(((WORD)(((ULONG_PTR)(a)) & 0xFFFF)) | ((DWORD)((WORD)(((ULONG_PTR)(b)) & 0xFFFF))) << 16))
// The step through DWORD stops sign extension: with a high word of 0x8000 the LONG is negative,
// yet the 64-bit WPARAM becomes 0x80000000 with its upper half zero.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// True for every value below 0x10000, null included, which then reads as number 0. Test this
// before treating a resource name as a string, since a number from MAKEINTRESOURCEA must not be
// dereferenced.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// Window messages, commands and notifications used by the selection dialog.
#define WM_CLOSE 0x0010
#define WM_INITDIALOG 0x0110
// The low word of wParam carries the control's identifier and the high word its notification code,
// such as BN_CLICKED or LBN_DBLCLK.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
// The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so mask it with 0xFFF0
// before comparing.
#define SC_CLOSE 0xF060
#define IDOK 1
#define IDCANCEL 2
#define BN_CLICKED 0
#define LB_ADDSTRING 0x0180
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETCURSEL 0x0188
#define LB_SETCURSEL 0x0186
// List box failures come back as negative results, so check for them before using a result as an
// index or a length. LB_GETCURSEL also answers LB_ERR when nothing is selected.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// Message box.
#define MB_OK 0x00000000
#define MB_ICONERROR 0x00000010
#define MB_ICONHAND MB_ICONERROR

// Window and dialog styles, for the template of the selection dialog.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
// Includes the WS_BORDER bit, so a test for a caption must compare the masked style with the whole
// value, not merely with zero.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_STATICEDGE 0x00020000L
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_SETFOREGROUND 0x200L
#define DS_CENTER 0x0800L
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
// Without this style a list box does not send its parent LBN_SELCHANGE or LBN_DBLCLK.
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define SS_LEFT 0x00000000L

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

extern "C" {
// Runs modally and returns the value given to EndDialog; dwInitParam reaches the dialog procedure
// as the lParam of WM_INITDIALOG.
INT_PTR WINAPI DialogBoxParamA(
    HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
BOOL WINAPI IsWindowEnabled(HWND hWnd);
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// Letter case as the ANSI code page (1252) folds it, in place; the count of characters.
DWORD WINAPI CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
DWORD WINAPI CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
HANDLE WINAPI GetProcessHeap();
LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
}

// Interlocked pointer exchange: sequentially consistent, as the platform's is.
inline void* InterlockedCompareExchangePointer(void* volatile* Destination, void* Exchange, void* Comperand)
{
    // The builtin overwrites this local with the value it found when the exchange fails and leaves
    // it alone when it succeeds. Either way it ends up holding the previous value, which is what
    // the caller compares with Comperand.
    void* expected = Comperand;
    // The false asks for the strong form. A weak exchange may fail spuriously, and the function
    // would then return Comperand, which callers read as success, with nothing stored.
    __atomic_compare_exchange_n(Destination, &expected, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}
inline void* InterlockedExchangePointer(void* volatile* Target, void* Value)
{
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}
