// Stand-in declarations of the MAPI types, tags, codes, interfaces and MAPI32 functions that
// autosig uses, for builds that are not Windows. Names, values, layouts and the order of every
// interface's methods are the platform's, so the same sources build against either.
#pragma once

#include "standin/com.h"

// Declares the MAPI vocabulary and interfaces through which the sources reach stores, folders and
// messages. Property tags name values, SPropValue carries them, SRow and SRowSet gather them into
// table rows, and SRestriction trees filter those rows. Control starts at MAPIInitialize and
// MAPILogonEx; the session opens a store, and identifiers read from properties and tables open the
// folders and messages below it. Results handed back as property arrays or row sets are MAPI
// allocations that the caller frees with MAPIFreeBuffer or FreeProws. Method order in the
// interfaces is part of the binary contract.
#define MAPI_DIM 1

// Property types and tags.
#define PT_UNSPECIFIED ((ULONG)0)
#define PT_NULL ((ULONG)1)
#define PT_I2 ((ULONG)2)
#define PT_LONG ((ULONG)3)
// Marks a value that could not be delivered: the tag keeps its property ID, its type becomes
// PT_ERROR, and Value.err holds the reason. Check the type before reading any other union member.
#define PT_ERROR ((ULONG)10)
#define PT_BOOLEAN ((ULONG)11)
#define PT_OBJECT ((ULONG)13)
#define PT_STRING8 ((ULONG)30)
#define PT_UNICODE ((ULONG)31)
#define PT_SYSTIME ((ULONG)64)
#define PT_BINARY ((ULONG)258)
#define PROP_TYPE_MASK ((ULONG)0x0000FFFF)
// The low 16 bits of a tag are its type: PR_DISPLAY_NAME_A is 0x3001001E, which gives 0x001E, or
// PT_STRING8.
#define PROP_TYPE(ulPropTag) (((ULONG)(ulPropTag)) & PROP_TYPE_MASK)
// The cast to ULONG makes the shift unsigned, so an ID of 0x8000 or above is not sign-extended.
#define PROP_ID(ulPropTag) (((ULONG)(ulPropTag)) >> 16)
// Puts the ID in the high half and the type in the low half: PR_ENTRYID joins 0x0FFF and 258
// (0x0102) into 0x0FFF0102. The type is not masked, so it must fit in 16 bits.
#define PROP_TAG(ulPropType, ulPropID) ((((ULONG)(ulPropID)) << 16) | ((ULONG)(ulPropType)))
// Keeps the ID and swaps the type: PR_DISPLAY_NAME_A changed to PT_ERROR is 0x3001000A. Comparing
// whole tags therefore fails for a value returned as an error.
#define CHANGE_PROP_TYPE(ulPropTag, ulPropType) (((ULONG)0xFFFF0000 & (ulPropTag)) | (ulPropType))

#define PR_ENTRYID PROP_TAG(PT_BINARY, 0x0FFF)
// The string type is part of the tag, so this asks for 8-bit text in lpszA; the same ID with
// PT_UNICODE is a different tag.
#define PR_DISPLAY_NAME_A PROP_TAG(PT_STRING8, 0x3001)
#define PR_DEFAULT_STORE PROP_TAG(PT_BOOLEAN, 0x3400)
// Holds the entry identifier of the folder at the top of the visible tree; pass its bytes and
// length to the store's OpenEntry.
#define PR_IPM_SUBTREE_ENTRYID PROP_TAG(PT_BINARY, 0x35E0)
#define PR_CONTENT_COUNT PROP_TAG(PT_LONG, 0x3602)
#define PR_BODY_A PROP_TAG(PT_STRING8, 0x1000)
#define PR_RTF_COMPRESSED PROP_TAG(PT_BINARY, 0x1009)
#define PR_BODY_HTML_A PROP_TAG(PT_STRING8, 0x1013)
#define PR_RTF_IN_SYNC PROP_TAG(PT_BOOLEAN, 0x0E1F)
#define PR_OBJECT_TYPE PROP_TAG(PT_LONG, 0x0FFE)
#define PR_ACCESS PROP_TAG(PT_LONG, 0x0FF4)

// What PR_ACCESS grants.
#define MAPI_ACCESS_MODIFY ((ULONG)0x00000001)
// These are separate bits, so test them with a mask: a value of 3 grants both modify and read.
#define MAPI_ACCESS_READ ((ULONG)0x00000002)
#define MAPI_ACCESS_DELETE ((ULONG)0x00000004)
#define MAPI_ACCESS_CREATE_HIERARCHY ((ULONG)0x00000008)
#define MAPI_ACCESS_CREATE_CONTENTS ((ULONG)0x00000010)
#define MAPI_ACCESS_CREATE_ASSOCIATED ((ULONG)0x00000020)

// Result codes.
#define MAKE_MAPI_SCODE(sev, fac, code) MAKE_SCODE(sev, fac, code)
// Severity 1 sets the top bit, which makes FAILED true. MAPI_E_NOT_FOUND becomes 0x8004010F, with
// FACILITY_ITF as 4.
#define MAKE_MAPI_E(err) (MAKE_MAPI_SCODE(1, FACILITY_ITF, err))
#define MAKE_MAPI_S(warn) (MAKE_MAPI_SCODE(0, FACILITY_ITF, warn))
// This and the next four names are aliases of general COM codes, so a switch listing both names of
// a pair would have duplicate case labels.
#define MAPI_E_CALL_FAILED E_FAIL
#define MAPI_E_NOT_ENOUGH_MEMORY E_OUTOFMEMORY
#define MAPI_E_INVALID_PARAMETER E_INVALIDARG
#define MAPI_E_INTERFACE_NOT_SUPPORTED E_NOINTERFACE
#define MAPI_E_NO_ACCESS E_ACCESSDENIED
#define MAPI_E_NO_SUPPORT MAKE_MAPI_E(0x102)
#define MAPI_E_UNKNOWN_FLAGS MAKE_MAPI_E(0x106)
#define MAPI_E_INVALID_ENTRYID MAKE_MAPI_E(0x107)
#define MAPI_E_OBJECT_DELETED MAKE_MAPI_E(0x10A)
#define MAPI_E_BUSY MAKE_MAPI_E(0x10B)
#define MAPI_E_NOT_FOUND MAKE_MAPI_E(0x10F)
#define MAPI_E_NETWORK_ERROR MAKE_MAPI_E(0x115)
#define MAPI_E_DISK_ERROR MAKE_MAPI_E(0x116)
#define MAPI_E_TOO_COMPLEX MAKE_MAPI_E(0x117)
#define MAPI_E_CORRUPT_DATA MAKE_MAPI_E(0x11B)
#define MAPI_E_LOGON_FAILED MAKE_MAPI_E(0x111)
#define MAPI_E_USER_CANCEL MAKE_MAPI_E(0x113)
#define MAPI_E_TIMEOUT MAKE_MAPI_E(0x401)
#define MAPI_E_NOT_INITIALIZED MAKE_MAPI_E(0x605)
// A success code, 0x00040380: SUCCEEDED is true although some requested properties came back as
// errors, so the tags still need checking one by one.
#define MAPI_W_ERRORS_RETURNED MAKE_MAPI_S(0x380)

// Flags.
#define MAPI_MODIFY ((ULONG)0x00000001)
#define MAPI_CREATE ((ULONG)0x00000002)
// Lets a call return success before its work is complete, so a failure to open an object may first
// appear on a later call to it.
#define MAPI_DEFERRED_ERRORS ((ULONG)0x00000008)
#define MAPI_BEST_ACCESS ((ULONG)0x00000010)
// Flag values are reused between calls: this is the same bit as MAPI_MODIFY, MAPI_STORE and
// TBL_ALL_COLUMNS. A flag has its meaning only in the parameter it is made for.
#define KEEP_OPEN_READONLY ((ULONG)0x00000001)
#define KEEP_OPEN_READWRITE ((ULONG)0x00000002)
#define FORCE_SAVE ((ULONG)0x00000004)
#define MAPI_STORE ((ULONG)0x00000001)
// Object types are numbers, not bits: 3 and 5 both contain bit 1, so masking with MAPI_STORE would
// match folders and messages too. Compare with ==.
#define MAPI_FOLDER ((ULONG)0x00000003)
#define MAPI_MESSAGE ((ULONG)0x00000005)
#define TBL_ALL_COLUMNS ((ULONG)0x00000001)
// Names which side of the message was edited, so that RTFSync knows which copy to rebuild from the
// other.
#define RTF_SYNC_RTF_CHANGED ((ULONG)0x00000001)
#define RTF_SYNC_BODY_CHANGED ((ULONG)0x00000002)
typedef ULONG FLAGS;

// MAPILogonEx.
#define MAPI_LOGON_UI ((ULONG)0x00000001)
#define MAPI_NEW_SESSION ((ULONG)0x00000002)
#define MAPI_ALLOW_OTHERS ((ULONG)0x00000008)
#define MAPI_EXPLICIT_PROFILE ((ULONG)0x00000010)
#define MAPI_EXTENDED ((ULONG)0x00000020)
#define MAPI_USE_DEFAULT ((ULONG)0x00000040)
#define MAPI_FORCE_DOWNLOAD ((ULONG)0x00001000)
#define MAPI_SERVICE_UI_ALWAYS ((ULONG)0x00002000)
#define MAPI_NO_MAIL ((ULONG)0x00008000)
#define MAPI_NT_SERVICE ((ULONG)0x00010000)
#define MAPI_PASSWORD_UI ((ULONG)0x00020000)
#define MAPI_TIMEOUT_SHORT ((ULONG)0x00100000)
// The ULONG cast keeps the top bit unsigned when flags are combined. It states that the strings
// passed with the call are wide.
#define MAPI_UNICODE ((ULONG)0x80000000)

// MAPIInitialize.
typedef struct {
    ULONG ulVersion;
    ULONG ulFlags;
} MAPIINIT_0, *LPMAPIINIT_0;
typedef MAPIINIT_0 MAPIINIT;
typedef MAPIINIT* LPMAPIINIT;
// Goes in MAPIINIT's ulVersion. The structure is passed to MAPIInitialize as an untyped pointer,
// so the compiler does not check it.
#define MAPI_INIT_VERSION 0
#define MAPI_MULTITHREAD_NOTIFICATIONS ((ULONG)0x00000001)

// Restrictions.
#define RES_AND ((ULONG)0x00000000)
#define RES_OR ((ULONG)0x00000001)
#define RES_NOT ((ULONG)0x00000002)
#define RES_CONTENT ((ULONG)0x00000003)
#define RES_PROPERTY ((ULONG)0x00000004)
#define RES_COMPAREPROPS ((ULONG)0x00000005)
#define RES_BITMASK ((ULONG)0x00000006)
#define RES_SIZE ((ULONG)0x00000007)
#define RES_EXIST ((ULONG)0x00000008)
#define RES_SUBRESTRICTION ((ULONG)0x00000009)
#define RES_COMMENT ((ULONG)0x0000000A)
// The low half chooses one way to match and the high half adds modifiers: FL_PREFIX with
// FL_IGNORECASE is 0x00010002. Being zero, FL_FULLSTRING cannot be tested with a mask.
#define FL_FULLSTRING ((ULONG)0x00000000)
#define FL_SUBSTRING ((ULONG)0x00000001)
#define FL_PREFIX ((ULONG)0x00000002)
#define FL_IGNORECASE ((ULONG)0x00010000)
#define FL_IGNORENONSPACE ((ULONG)0x00020000)
#define FL_LOOSE ((ULONG)0x00040000)
#define RELOP_LT ((ULONG)0)
#define RELOP_LE ((ULONG)1)
#define RELOP_GT ((ULONG)2)
#define RELOP_GE ((ULONG)3)
#define RELOP_EQ ((ULONG)4)
#define RELOP_NE ((ULONG)5)
#define RELOP_RE ((ULONG)6)

typedef ULONG BOOKMARK;
// As a SeekRow origin, the beginning takes counts forward and the end takes negative ones:
// BOOKMARK_END with -3 stands three rows before the end.
#define BOOKMARK_BEGINNING ((BOOKMARK)0)
#define BOOKMARK_CURRENT ((BOOKMARK)1)
#define BOOKMARK_END ((BOOKMARK)2)

// Identifiers vary in length, and ab only marks where the rest starts. sizeof gives 5 whatever the
// real length, so the byte count must travel beside the pointer.
typedef struct {
    BYTE abFlags[4];
    BYTE ab[MAPI_DIM];
} ENTRYID, *LPENTRYID;

// Counted bytes with no terminator. lpb usually points into the allocation that holds the
// property, so copy the bytes if they must outlive it.
typedef struct _SBinary {
    ULONG cb;
    LPBYTE lpb;
} SBinary, *LPSBinary;

typedef struct _SBinaryArray {
    ULONG cValues;
    SBinary* lpbin;
} SBinaryArray;
typedef SBinaryArray ENTRYLIST, *LPENTRYLIST;

typedef struct _SLPSTRArray {
    ULONG cValues;
    LPSTR* lppszA;
} SLPSTRArray;

// Two views of one 64-bit amount scaled by 10,000: 1.5 is stored as 15000, with Lo 15000 and Hi 0.
typedef union tagCY {
    struct {
        ULONG Lo;
        LONG Hi;
    } s;
    LONGLONG int64;
} CY, CURRENCY;

// The tag's type decides which member is valid, and nothing in the union records it: PT_STRING8
// uses lpszA, PT_BINARY uses bin, PT_LONG uses l and PT_ERROR uses err.
union _PV {
    short int i;
    LONG l;
    ULONG ul;
    FLOAT flt;
    double dbl;
    // Holds PT_BOOLEAN in 16 bits. Reading it through l or ul would take in two bytes that the
    // provider need not have set.
    unsigned short int b;
    CURRENCY cur;
    double at;
    FILETIME ft;
    LPSTR lpszA;
    SBinary bin;
    LPWSTR lpszW;
    LPGUID lpguid;
    LARGE_INTEGER li;
    SBinaryArray MVbin;
    SLPSTRArray MVszA;
    SCODE err;
    LONG x;
};

typedef struct _SPropValue {
    ULONG ulPropTag;
    // Fills the four bytes after the tag, so that Value, whose 64-bit members want 8-byte
    // alignment, starts at offset 8.
    ULONG dwAlignPad;
    union _PV Value;
} SPropValue, *LPSPropValue;

// A counted array declared with one element; allocate for the real count. Three tags need 4 + 3 *
// 4 = 16 bytes.
typedef struct _SPropTagArray {
    ULONG cValues;
    ULONG aulPropTag[MAPI_DIM];
} SPropTagArray, *LPSPropTagArray;
// Declares a variable with room for _ctag tags and the same leading layout as SPropTagArray, so
// its address can be cast to LPSPropTagArray. cValues still has to be set.
#define SizedSPropTagArray(_ctag, _name) \
    struct _SPropTagArray_##_name { \
        ULONG cValues; \
        ULONG aulPropTag[_ctag]; \
    } _name

typedef struct _SPropProblem {
    // Position in the array given to the call, from 0, which ties the problem to its property.
    ULONG ulIndex;
    ULONG ulPropTag;
    SCODE scode;
} SPropProblem, *LPSPropProblem;

typedef struct _SPropProblemArray {
    ULONG cProblem;
    SPropProblem aProblem[MAPI_DIM];
} SPropProblemArray, *LPSPropProblemArray;

typedef struct _SRow {
    ULONG ulAdrEntryPad;
    ULONG cValues;
    // Columns stand in the order the table's column set gives them, so code may index by position,
    // but should check the tag's type before using a value.
    LPSPropValue lpProps;
} SRow, *LPSRow;

// Allocate by the offset of aRow plus cRows times sizeof(SRow). With 8-byte pointers there are
// four padding bytes after cRows, so adding only sizeof(ULONG) comes out too small.
typedef struct _SRowSet {
    ULONG cRows;
    SRow aRow[MAPI_DIM];
} SRowSet, *LPSRowSet;

typedef struct _SSortOrder {
    ULONG ulPropTag;
    ULONG ulOrder;
} SSortOrder, *LPSSortOrder;

typedef struct _SSortOrderSet {
    ULONG cSorts;
    // The first cCategories of the sort keys are used for grouping, so it cannot exceed cSorts; a
    // plain sort sets it and cExpanded to 0.
    ULONG cCategories;
    ULONG cExpanded;
    SSortOrder aSort[MAPI_DIM];
} SSortOrderSet, *LPSSortOrderSet;

// Declared early because the compound restrictions below point back to it, which is what lets
// restrictions nest.
struct _SRestriction;
typedef struct _SRestriction* LPSRestriction;

// lpRes points to cRes restrictions lying side by side, not to an array of pointers.
typedef struct _SAndRestriction {
    ULONG cRes;
    LPSRestriction lpRes;
} SAndRestriction;
typedef struct _SOrRestriction {
    ULONG cRes;
    LPSRestriction lpRes;
} SOrRestriction;
typedef struct _SNotRestriction {
    ULONG ulReserved;
    LPSRestriction lpRes;
} SNotRestriction;
// The tag to test and the value to look for are separate: ulPropTag names the column, while lpProp
// carries its own tag with the text in its Value.
typedef struct _SContentRestriction {
    ULONG ulFuzzyLevel;
    ULONG ulPropTag;
    LPSPropValue lpProp;
} SContentRestriction;
typedef struct _SBitMaskRestriction {
    ULONG relBMR;
    ULONG ulPropTag;
    // The property's bits under this mask are tested for zero or nonzero: mask 4 against a value
    // of 6 leaves 4, which is nonzero.
    ULONG ulMask;
} SBitMaskRestriction;
typedef struct _SPropertyRestriction {
    ULONG relop;
    ULONG ulPropTag;
    LPSPropValue lpProp;
} SPropertyRestriction;
typedef struct _SComparePropsRestriction {
    ULONG relop;
    ULONG ulPropTag1;
    ULONG ulPropTag2;
} SComparePropsRestriction;
typedef struct _SSizeRestriction {
    ULONG relop;
    ULONG ulPropTag;
    ULONG cb;
} SSizeRestriction;
// The tag sits between two reserved fields, so a positional initializer must read {0, tag, 0}.
typedef struct _SExistRestriction {
    ULONG ulReserved1;
    ULONG ulPropTag;
    ULONG ulReserved2;
} SExistRestriction;
typedef struct _SSubRestriction {
    ULONG ulSubObject;
    LPSRestriction lpRes;
} SSubRestriction;
typedef struct _SCommentRestriction {
    ULONG cValues;
    LPSRestriction lpRes;
    LPSPropValue lpProp;
} SCommentRestriction;

// rt selects the union member, and a mismatch makes the table read the wrong fields. "Has a name,
// and it equals X" is an RES_AND whose lpRes holds an RES_EXIST and an RES_PROPERTY.
typedef struct _SRestriction {
    ULONG rt;
    union {
        SComparePropsRestriction resCompareProps;
        SAndRestriction resAnd;
        SOrRestriction resOr;
        SNotRestriction resNot;
        SContentRestriction resContent;
        SPropertyRestriction resProperty;
        SBitMaskRestriction resBitMask;
        SSizeRestriction resSize;
        SExistRestriction resExist;
        SSubRestriction resSub;
        SCommentRestriction resComment;
    } res;
} SRestriction;

// Types that autosig only passes along; the stand-in never needs their insides.
struct _MAPIERROR;
// An incomplete type allows pointers in signatures but not access to members or sizeof. The same
// holds for the declarations that follow.
typedef _MAPIERROR* LPMAPIERROR;
struct _MAPINAMEID;
typedef _MAPINAMEID* LPMAPINAMEID;
struct _NOTIFICATION;
typedef _NOTIFICATION* LPNOTIFICATION;
struct _ADRLIST;
typedef _ADRLIST* LPADRLIST;
struct _MAPIUID;
typedef _MAPIUID* LPMAPIUID;
struct IMAPIAdviseSink;
typedef IMAPIAdviseSink* LPMAPIADVISESINK;
struct IMAPIProgress;
typedef IMAPIProgress* LPMAPIPROGRESS;
struct IAttach;
typedef IAttach* LPATTACH;
struct IAddrBook;
typedef IAddrBook* LPADRBOOK;
struct IProfSect;
typedef IProfSect* LPPROFSECT;
struct IMsgServiceAdmin;
typedef IMsgServiceAdmin* LPSERVICEADMIN;

#define MAPIMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define MAPIMETHOD_(type, method) virtual type STDMETHODCALLTYPE method

struct IMAPITable;
typedef IMAPITable* LPMAPITABLE;
struct IMessage;
typedef IMessage* LPMESSAGE;
struct IMAPIFolder;
typedef IMAPIFolder* LPMAPIFOLDER;
struct IMsgStore;
typedef IMsgStore* LPMDB;

// The shared base of stores, folders and messages, so these methods take the entries right after
// IUnknown's three in all of their method tables.
struct IMAPIProp : public IUnknown {
    MAPIMETHOD(GetLastError)(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) PURE;
    // Property changes on a message stay pending until this succeeds; releasing the message
    // without it drops them. KEEP_OPEN_READWRITE allows further edits afterwards.
    MAPIMETHOD(SaveChanges)(ULONG ulFlags) PURE;
    // The result has one value per requested tag, in request order, so index i answers tag i.
    // Missing ones come back as PT_ERROR with MAPI_W_ERRORS_RETURNED; free the array with
    // MAPIFreeBuffer.
    MAPIMETHOD(GetProps)
    (LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues, LPSPropValue* lppPropArray) PURE;
    MAPIMETHOD(GetPropList)(ULONG ulFlags, LPSPropTagArray* lppPropTagArray) PURE;
    // Serves values too large for GetProps, usually as an IStream. lpiid decides what lppUnk
    // really points to, so the caller's cast must match it.
    MAPIMETHOD(OpenProperty)
    (ULONG ulPropTag, LPCIID lpiid, ULONG ulInterfaceOptions, ULONG ulFlags, LPUNKNOWN* lppUnk) PURE;
    // Can succeed overall while single properties fail; those are reported only through
    // lppProblems, which the caller frees if it is set.
    MAPIMETHOD(SetProps)(ULONG cValues, LPSPropValue lpPropArray, LPSPropProblemArray* lppProblems) PURE;
    MAPIMETHOD(DeleteProps)(LPSPropTagArray lpPropTagArray, LPSPropProblemArray* lppProblems) PURE;
    MAPIMETHOD(CopyTo)
    (ULONG ciidExclude, LPCIID rgiidExclude, LPSPropTagArray lpExcludeProps, ULONG ulUIParam, LPMAPIPROGRESS lpProgress,
        LPCIID lpInterface, LPVOID lpDestObj, ULONG ulFlags, LPSPropProblemArray* lppProblems) PURE;
    MAPIMETHOD(CopyProps)
    (LPSPropTagArray lpIncludeProps, ULONG ulUIParam, LPMAPIPROGRESS lpProgress, LPCIID lpInterface, LPVOID lpDestObj,
        ULONG ulFlags, LPSPropProblemArray* lppProblems) PURE;
    MAPIMETHOD(GetNamesFromIDs)
    (LPSPropTagArray* lppPropTags, LPGUID lpPropSetGuid, ULONG ulFlags, ULONG* lpcPropNames,
        LPMAPINAMEID** lpppPropNames) PURE;
    MAPIMETHOD(GetIDsFromNames)
    (ULONG cPropNames, LPMAPINAMEID* lppPropNames, ULONG ulFlags, LPSPropTagArray* lppPropTags) PURE;
};
typedef IMAPIProp* LPMAPIPROP;

// A cursor over rows: choose columns, restriction and sort order first, then read with QueryRows,
// which moves the position on.
struct IMAPITable : public IUnknown {
    MAPIMETHOD(GetLastError)(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) PURE;
    MAPIMETHOD(Advise)(ULONG ulEventMask, LPMAPIADVISESINK lpAdviseSink, ULONG* lpulConnection) PURE;
    MAPIMETHOD(Unadvise)(ULONG ulConnection) PURE;
    MAPIMETHOD(GetStatus)(ULONG* lpulTableStatus, ULONG* lpulTableType) PURE;
    MAPIMETHOD(SetColumns)(LPSPropTagArray lpPropTagArray, ULONG ulFlags) PURE;
    MAPIMETHOD(QueryColumns)(ULONG ulFlags, LPSPropTagArray* lpPropTagArray) PURE;
    MAPIMETHOD(GetRowCount)(ULONG ulFlags, ULONG* lpulCount) PURE;
    MAPIMETHOD(SeekRow)(BOOKMARK bkOrigin, LONG lRowCount, LONG* lplRowsSought) PURE;
    MAPIMETHOD(SeekRowApprox)(ULONG ulNumerator, ULONG ulDenominator) PURE;
    MAPIMETHOD(QueryPosition)(ULONG* lpulRow, ULONG* lpulNumerator, ULONG* lpulDenominator) PURE;
    MAPIMETHOD(FindRow)(LPSRestriction lpRestriction, BOOKMARK bkOrigin, ULONG ulFlags) PURE;
    // Replaces the earlier restriction instead of narrowing it, and puts the cursor back at the
    // first row. Null removes the filter.
    MAPIMETHOD(Restrict)(LPSRestriction lpRestriction, ULONG ulFlags) PURE;
    MAPIMETHOD(CreateBookmark)(BOOKMARK* lpbkPosition) PURE;
    MAPIMETHOD(FreeBookmark)(BOOKMARK bkPosition) PURE;
    MAPIMETHOD(SortTable)(LPSSortOrderSet lpSortCriteria, ULONG ulFlags) PURE;
    MAPIMETHOD(QuerySortOrder)(LPSSortOrderSet* lppSortCriteria) PURE;
    // A negative count reads backward. A short batch does not mean the end; only a success with
    // cRows 0 does, so loop until then and free each batch with FreeProws.
    MAPIMETHOD(QueryRows)(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows) PURE;
    MAPIMETHOD(Abort)() PURE;
    MAPIMETHOD(ExpandRow)
    (ULONG cbInstanceKey, LPBYTE pbInstanceKey, ULONG ulRowCount, ULONG ulFlags, LPSRowSet* lppRows,
        ULONG* lpulMoreRows) PURE;
    MAPIMETHOD(CollapseRow)(ULONG cbInstanceKey, LPBYTE pbInstanceKey, ULONG ulFlags, ULONG* lpulRowCount) PURE;
    MAPIMETHOD(WaitForCompletion)(ULONG ulFlags, ULONG ulTimeout, ULONG* lpulTableStatus) PURE;
    MAPIMETHOD(GetCollapseState)
    (ULONG ulFlags, ULONG cbInstanceKey, LPBYTE lpbInstanceKey, ULONG* lpcbCollapseState,
        LPBYTE* lppbCollapseState) PURE;
    MAPIMETHOD(SetCollapseState)
    (ULONG ulFlags, ULONG cbCollapseState, LPBYTE pbCollapseState, BOOKMARK* lpbkLocation) PURE;
};

// Adds the two listings of a container: the contents table gives its messages, the hierarchy table
// its subfolders.
struct IMAPIContainer : public IMAPIProp {
    MAPIMETHOD(GetContentsTable)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    MAPIMETHOD(GetHierarchyTable)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    MAPIMETHOD(OpenEntry)
    (ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
        LPUNKNOWN* lppUnk) PURE;
    MAPIMETHOD(SetSearchCriteria)(LPSRestriction lpRestriction, LPENTRYLIST lpContainerList, ULONG ulSearchFlags) PURE;
    MAPIMETHOD(GetSearchCriteria)
    (ULONG ulFlags, LPSRestriction* lppRestriction, LPENTRYLIST* lppContainerList, ULONG* lpulSearchState) PURE;
};
typedef IMAPIContainer* LPMAPICONTAINER;

struct IMAPIFolder : public IMAPIContainer {
    MAPIMETHOD(CreateMessage)(LPCIID lpInterface, ULONG ulFlags, LPMESSAGE* lppMessage) PURE;
    MAPIMETHOD(CopyMessages)
    (LPENTRYLIST lpMsgList, LPCIID lpInterface, LPVOID lpDestFolder, ULONG ulUIParam, LPMAPIPROGRESS lpProgress,
        ULONG ulFlags) PURE;
    MAPIMETHOD(DeleteMessages)(LPENTRYLIST lpMsgList, ULONG ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) PURE;
    MAPIMETHOD(CreateFolder)
    (ULONG ulFolderType, LPTSTR lpszFolderName, LPTSTR lpszFolderComment, LPCIID lpInterface, ULONG ulFlags,
        LPMAPIFOLDER* lppFolder) PURE;
    MAPIMETHOD(CopyFolder)
    (ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, LPVOID lpDestFolder, LPTSTR lpszNewFolderName,
        ULONG ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) PURE;
    MAPIMETHOD(DeleteFolder)
    (ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) PURE;
    MAPIMETHOD(SetReadFlags)(LPENTRYLIST lpMsgList, ULONG ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) PURE;
    MAPIMETHOD(GetMessageStatus)(ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulFlags, ULONG* lpulMessageStatus) PURE;
    MAPIMETHOD(SetMessageStatus)
    (ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulNewStatus, ULONG ulNewStatusMask, ULONG* lpulOldStatus) PURE;
    MAPIMETHOD(SaveContentsSort)(LPSSortOrderSet lpSortCriteria, ULONG ulFlags) PURE;
    MAPIMETHOD(EmptyFolder)(ULONG ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) PURE;
};

// Derives from IMAPIProp, not IMAPIContainer, so its OpenEntry sits in a different method table
// entry. A store pointer cannot stand in for a folder pointer.
struct IMsgStore : public IMAPIProp {
    MAPIMETHOD(Advise)
    (ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulEventMask, LPMAPIADVISESINK lpAdviseSink,
        ULONG* lpulConnection) PURE;
    MAPIMETHOD(Unadvise)(ULONG ulConnection) PURE;
    MAPIMETHOD(CompareEntryIDs)
    (ULONG cbEntryID1, LPENTRYID lpEntryID1, ULONG cbEntryID2, LPENTRYID lpEntryID2, ULONG ulFlags,
        ULONG* lpulResult) PURE;
    // lpulObjType reports what was opened; check it before casting lppUnk. Without MAPI_MODIFY or
    // MAPI_BEST_ACCESS the object is opened read-only.
    MAPIMETHOD(OpenEntry)
    (ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
        LPUNKNOWN* lppUnk) PURE;
    MAPIMETHOD(SetReceiveFolder)(LPTSTR lpszMessageClass, ULONG ulFlags, ULONG cbEntryID, LPENTRYID lpEntryID) PURE;
    MAPIMETHOD(GetReceiveFolder)
    (LPTSTR lpszMessageClass, ULONG ulFlags, ULONG* lpcbEntryID, LPENTRYID* lppEntryID,
        LPTSTR* lppszExplicitClass) PURE;
    MAPIMETHOD(GetReceiveFolderTable)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    MAPIMETHOD(StoreLogoff)(ULONG* lpulFlags) PURE;
    MAPIMETHOD(AbortSubmit)(ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulFlags) PURE;
    MAPIMETHOD(GetOutgoingQueue)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    MAPIMETHOD(SetLockState)(LPMESSAGE lpMessage, ULONG ulLockState) PURE;
    MAPIMETHOD(FinishedMsg)(ULONG ulFlags, ULONG cbEntryID, LPENTRYID lpEntryID) PURE;
    MAPIMETHOD(NotifyNewMail)(LPNOTIFICATION lpNotification) PURE;
};

// Adds attachments, recipients and sending. Body text and other fields are reached through the
// inherited property methods.
struct IMessage : public IMAPIProp {
    MAPIMETHOD(GetAttachmentTable)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    MAPIMETHOD(OpenAttach)(ULONG ulAttachmentNum, LPCIID lpInterface, ULONG ulFlags, LPATTACH* lppAttach) PURE;
    MAPIMETHOD(CreateAttach)(LPCIID lpInterface, ULONG ulFlags, ULONG* lpulAttachmentNum, LPATTACH* lppAttach) PURE;
    MAPIMETHOD(DeleteAttach)(ULONG ulAttachmentNum, ULONG ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) PURE;
    MAPIMETHOD(GetRecipientTable)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    MAPIMETHOD(ModifyRecipients)(ULONG ulFlags, LPADRLIST lpMods) PURE;
    MAPIMETHOD(SubmitMessage)(ULONG ulFlags) PURE;
    MAPIMETHOD(SetReadFlag)(ULONG ulFlags) PURE;
};

// Derives straight from IUnknown, so a session has no GetProps or SaveChanges.
struct IMAPISession : public IUnknown {
    MAPIMETHOD(GetLastError)(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) PURE;
    MAPIMETHOD(GetMsgStoresTable)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    // ulUIParam carries a window handle for any dialog, hence the pointer-sized integer: a ULONG
    // would cut it off in a 64-bit build.
    MAPIMETHOD(OpenMsgStore)
    (ULONG_PTR ulUIParam, ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, LPMDB* lppMDB) PURE;
    MAPIMETHOD(OpenAddressBook)(ULONG_PTR ulUIParam, LPCIID lpInterface, ULONG ulFlags, LPADRBOOK* lppAdrBook) PURE;
    MAPIMETHOD(OpenProfileSection)(LPMAPIUID lpUID, LPCIID lpInterface, ULONG ulFlags, LPPROFSECT* lppProfSect) PURE;
    MAPIMETHOD(GetStatusTable)(ULONG ulFlags, LPMAPITABLE* lppTable) PURE;
    MAPIMETHOD(OpenEntry)
    (ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
        LPUNKNOWN* lppUnk) PURE;
    MAPIMETHOD(CompareEntryIDs)
    (ULONG cbEntryID1, LPENTRYID lpEntryID1, ULONG cbEntryID2, LPENTRYID lpEntryID2, ULONG ulFlags,
        ULONG* lpulResult) PURE;
    MAPIMETHOD(Advise)
    (ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulEventMask, LPMAPIADVISESINK lpAdviseSink,
        ULONG* lpulConnection) PURE;
    MAPIMETHOD(Unadvise)(ULONG ulConnection) PURE;
    MAPIMETHOD(MessageOptions)(ULONG_PTR ulUIParam, ULONG ulFlags, LPTSTR lpszAdrType, LPMESSAGE lpMessage) PURE;
    MAPIMETHOD(QueryDefaultMessageOpt)
    (LPTSTR lpszAdrType, ULONG ulFlags, ULONG* lpcValues, LPSPropValue* lppOptions) PURE;
    MAPIMETHOD(EnumAdrTypes)(ULONG ulFlags, ULONG* lpcAdrTypes, LPTSTR** lpppszAdrTypes) PURE;
    MAPIMETHOD(QueryIdentity)(ULONG* lpcbEntryID, LPENTRYID* lppEntryID) PURE;
    // Ends the session's use of its stores but does not drop the caller's reference, so Release is
    // still needed.
    MAPIMETHOD(Logoff)(ULONG_PTR ulUIParam, ULONG ulFlags, ULONG ulReserved) PURE;
    MAPIMETHOD(SetDefaultStore)(ULONG ulFlags, ULONG cbEntryID, LPENTRYID lpEntryID) PURE;
    MAPIMETHOD(AdminServices)(ULONG ulFlags, LPSERVICEADMIN* lppServiceAdmin) PURE;
    MAPIMETHOD(ShowForm)
    (ULONG_PTR ulUIParam, LPMDB lpMsgStore, LPMAPIFOLDER lpParentFolder, LPCIID lpInterface, ULONG ulMessageToken,
        LPMESSAGE lpMessageSent, ULONG ulFlags, ULONG ulMessageStatus, ULONG ulMessageFlags, ULONG ulAccess,
        LPSTR lpszMessageClass) PURE;
    MAPIMETHOD(PrepareForm)(LPCIID lpInterface, LPMESSAGE lpMessage, ULONG* lpulMessageToken) PURE;
};
typedef IMAPISession* LPMAPISESSION;

extern "C" const IID IID_IMessage;
extern "C" const IID IID_IMAPIFolder;
extern "C" const IID IID_IMsgStore;
extern "C" const IID IID_IMAPITable;
extern "C" const IID IID_IMAPISession;

// MAPI32 functions.
typedef SCODE(STDMETHODCALLTYPE MAPIALLOCATEBUFFER)(ULONG cbSize, LPVOID* lppBuffer);
// Ties the new block to lpObject, which must come from MAPIAllocateBuffer. Freeing that first
// block frees this one too, so it must not be freed by itself.
typedef SCODE(STDMETHODCALLTYPE MAPIALLOCATEMORE)(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer);
typedef ULONG(STDAPICALLTYPE MAPIFREEBUFFER)(LPVOID lpBuffer);
// A function type, not a pointer: it can declare the function below, while the LP form holds an
// address looked up at run time.
typedef HRESULT(WINAPI MAPIINITIALIZE)(LPVOID lpMapiInit);
typedef MAPIINITIALIZE* LPMAPIINITIALIZE;
typedef void(WINAPI MAPIUNINITIALIZE)(void);
typedef MAPIUNINITIALIZE* LPMAPIUNINITIALIZE;
typedef HRESULT(WINAPI MAPILOGONEX)(
    ULONG_PTR ulUIParam, LPTSTR lpszProfileName, LPTSTR lpszPassword, FLAGS flFlags, LPMAPISESSION* lppSession);
typedef MAPILOGONEX* LPMAPILOGONEX;
extern "C" {
MAPIINITIALIZE MAPIInitialize;
// Balances one successful MAPIInitialize; release sessions, tables and other MAPI objects before
// it.
MAPIUNINITIALIZE MAPIUninitialize;
MAPILOGONEX MAPILogonEx;
MAPIALLOCATEBUFFER MAPIAllocateBuffer;
MAPIALLOCATEMORE MAPIAllocateMore;
MAPIFREEBUFFER MAPIFreeBuffer;
// Sets columns, restriction and sort order, then gathers the rows into one set. A crowsMax of 0
// means no limit.
HRESULT STDAPICALLTYPE HrQueryAllRows(LPMAPITABLE lpTable, LPSPropTagArray lpPropTags, LPSRestriction lpRestriction,
    LPSSortOrderSet lpSortOrderSet, LONG crowsMax, LPSRowSet* lppRows);
// Rows hold their lpProps in separate allocations, which this frees before the set itself;
// MAPIFreeBuffer on the set alone would leak them.
void STDAPICALLTYPE FreeProws(LPSRowSet lpRows);
// When lpfMessageUpdated comes back true, the message was changed and needs SaveChanges to keep
// the result.
HRESULT STDAPICALLTYPE RTFSync(LPMESSAGE lpMessage, ULONG ulFlags, WINBOOL* lpfMessageUpdated);
}
