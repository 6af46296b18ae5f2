// Property values going out, restrictions coming in, and their descriptions in the log.
#include "Props.h"

#include <cstdio>
#include <cstring>

namespace standin::detail {

// An error value is still a success here: the caller learns of it through *pfError, and a failing
// HRESULT comes only from AllocMore. errForced wins over ErrorPropFor, which wins over a missing
// or mistyped value.
HRESULT FillValue(SPropValue& pv, ULONG tag, const OptValue& value, SCODE errForced, void* pvRoot, bool* pfError)
{
    std::memset(&pv, 0, sizeof(pv));
    SCODE err = errForced;
    if (err == S_OK && !ErrorPropFor(tag, &err)) {
        // PT_UNSPECIFIED accepts whatever type the value has; any other type in the tag must equal
        // the value's, as nothing is converted.
        const bool fTypeFits = value && (PROP_TYPE(tag) == value->type || PROP_TYPE(tag) == PT_UNSPECIFIED);
        if (!fTypeFits) err = MAPI_E_NOT_FOUND;
    }
    *pfError = err != S_OK;
    if (*pfError) {
        // The property ID survives and only the type changes, so the caller can still tell which
        // property failed.
        pv.ulPropTag = CHANGE_PROP_TYPE(tag, PT_ERROR);
        pv.Value.err = err;
        return S_OK;
    }
    // The type comes from the value, not from the tag, which matters for PT_UNSPECIFIED: asked for
    // 0x30010000, a string goes out as 0x3001001E.
    pv.ulPropTag = PROP_TAG(value->type, PROP_ID(tag));
    switch (value->type) {
    case PT_BOOLEAN: pv.Value.b = value->l ? 1 : 0; return S_OK;
    case PT_LONG: pv.Value.l = value->l; return S_OK;
    case PT_STRING8: {
        void* p = nullptr;
        // One byte more than the string holds, because bytes is kept without its NUL and the
        // caller expects a terminated string.
        const HRESULT hr = AllocMore(static_cast<ULONG>(value->bytes.size() + 1), pvRoot, &p);
        if (FAILED(hr)) return hr;
        std::memcpy(p, value->bytes.data(), value->bytes.size());
        static_cast<char*>(p)[value->bytes.size()] = '\0';
        pv.Value.lpszA = static_cast<LPSTR>(p);
        return S_OK;
    }
    case PT_BINARY: {
        void* p = nullptr;
        const HRESULT hr = AllocMore(static_cast<ULONG>(value->bytes.size()), pvRoot, &p);
        if (FAILED(hr)) return hr;
        // An empty binary copies nothing and goes out with cb 0; it is a value, not an error.
        if (!value->bytes.empty()) std::memcpy(p, value->bytes.data(), value->bytes.size());
        pv.Value.bin.cb = static_cast<ULONG>(value->bytes.size());
        pv.Value.bin.lpb = static_cast<LPBYTE>(p);
        return S_OK;
    }
    default:
        // The tag was already set to the value's type above, so it has to be turned back into an
        // error tag here.
        pv.ulPropTag = CHANGE_PROP_TYPE(tag, PT_ERROR);
        pv.Value.err = MAPI_E_NOT_FOUND;
        *pfError = true;
        return S_OK;
    }
}

std::string TagName(ULONG tag)
{
    switch (tag) {
    case PR_ENTRYID: return "PR_ENTRYID";
    case PR_DISPLAY_NAME_A: return "PR_DISPLAY_NAME_A";
    case PR_DEFAULT_STORE: return "PR_DEFAULT_STORE";
    case PR_IPM_SUBTREE_ENTRYID: return "PR_IPM_SUBTREE_ENTRYID";
    case PR_CONTENT_COUNT: return "PR_CONTENT_COUNT";
    case PR_BODY_A: return "PR_BODY_A";
    case PR_RTF_COMPRESSED: return "PR_RTF_COMPRESSED";
    case PR_BODY_HTML_A: return "PR_BODY_HTML_A";
    case PR_RTF_IN_SYNC: return "PR_RTF_IN_SYNC";
    case PR_OBJECT_TYPE: return "PR_OBJECT_TYPE";
    case PR_ACCESS: return "PR_ACCESS";
    default: {
        // "0x" and eight digits take 10 characters plus the NUL, so 16 are enough for any 32-bit
        // tag.
        char sz[16];
        std::snprintf(sz, sizeof(sz), "0x%08X", static_cast<unsigned>(tag));
        return sz;
    }
    }
}

std::string TagList(const ULONG* tags, ULONG c)
{
    std::string s;
    for (ULONG i = 0; i < c; ++i) s += (i ? "," : "") + TagName(tags[i]);
    return s;
}

std::string IidName(LPCIID lpiid)
{
    if (!lpiid) return "null";
    const struct {
        const IID* iid;
        const char* sz;
    } known[] = {{&IID_IUnknown, "IID_IUnknown"}, {&IID_IStream, "IID_IStream"},
        {&IID_ISequentialStream, "IID_ISequentialStream"}, {&IID_IMessage, "IID_IMessage"},
        {&IID_IMAPIFolder, "IID_IMAPIFolder"}, {&IID_IMsgStore, "IID_IMsgStore"}, {&IID_IMAPITable, "IID_IMAPITable"},
        {&IID_IMAPISession, "IID_IMAPISession"}};
    // Compared by content, not by address, so a caller's own copy of an IID is recognised too.
    for (const auto& k : known)
        if (*lpiid == *k.iid) return k.sz;
    return "other";
}

std::string DescribeValue(const SPropValue& pv)
{
    switch (PROP_TYPE(pv.ulPropTag)) {
    case PT_BOOLEAN: return std::to_string(pv.Value.b);
    case PT_LONG: return std::to_string(pv.Value.l);
    case PT_ERROR: return "error";
    case PT_STRING8: return pv.Value.lpszA ? "\"" + std::string(pv.Value.lpszA) + "\"" : "null";
    case PT_BINARY: {
        std::string s = "0x";
        char sz[4];
        // A null lpb ends the loop at once and leaves a bare "0x", whatever cb says. The bytes 01
        // AB give "0x01AB".
        for (ULONG i = 0; pv.Value.bin.lpb && i < pv.Value.bin.cb; ++i) {
            std::snprintf(sz, sizeof(sz), "%02X", pv.Value.bin.lpb[i]);
            s += sz;
        }
        return s;
    }
    default: return "?";
    }
}

std::string DescribeRestriction(const SRestriction* lpRes)
{
    if (!lpRes) return "none";
    char sz[16];
    switch (lpRes->rt) {
    case RES_CONTENT: {
        const SContentRestriction& c = lpRes->res.resContent;
        std::snprintf(sz, sizeof(sz), "0x%08X", static_cast<unsigned>(c.ulFuzzyLevel));
        return std::string("content(") + sz + "," + TagName(c.ulPropTag) + "," +
            (c.lpProp ? DescribeValue(*c.lpProp) : "null") + ")";
    }
    case RES_PROPERTY: {
        const SPropertyRestriction& p = lpRes->res.resProperty;
        static const char* const relops[] = {"LT", "LE", "GT", "GE", "EQ", "NE", "RE"};
        // The table is indexed by the operator's number, so its order must follow RELOP_LT (0) to
        // RELOP_RE (6): RELOP_EQ is 4 and gives "EQ". A number past the table, such as 9, is
        // printed as it is.
        const std::string relop = p.relop <= RELOP_RE ? relops[p.relop] : std::to_string(p.relop);
        return "property(" + relop + "," + TagName(p.ulPropTag) + "," + (p.lpProp ? DescribeValue(*p.lpProp) : "null") +
            ")";
    }
    default: return "rt=" + std::to_string(lpRes->rt);
    }
}

// Letter case as the system's code page folds it (CharUpperBuffA): in the native build the
// stand-in's 1252, in the Windows build the system's own.
bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // Folding in place keeps the length, so strings of different length cannot become equal.
    if (a.size() != b.size()) return false;
    // Copies, because CharUpperBuffA writes into its buffer and the views may lie over memory that
    // must not change.
    std::string x(a), y(b);
    CharUpperBuffA(&x[0], static_cast<DWORD>(x.size()));
    CharUpperBuffA(&y[0], static_cast<DWORD>(y.size()));
    return x == y;
}

// Appends to tags without clearing it. A null restriction, or one of a kind other than these two,
// adds nothing.
void AppendRestrictionTags(const SRestriction* lpRes, std::vector<ULONG>& tags)
{
    if (!lpRes) return;
    if (lpRes->rt == RES_CONTENT) {
        tags.push_back(lpRes->res.resContent.ulPropTag);
        if (lpRes->res.resContent.lpProp) tags.push_back(lpRes->res.resContent.lpProp->ulPropTag);
    } else if (lpRes->rt == RES_PROPERTY) {
        tags.push_back(lpRes->res.resProperty.ulPropTag);
        if (lpRes->res.resProperty.lpProp) tags.push_back(lpRes->res.resProperty.lpProp->ulPropTag);
    }
}

// S_OK is what allows MatchValue to dereference lpProp and its string without testing them. An
// unsupported form is reported before a missing value: RELOP_GT with a null lpProp gives
// MAPI_E_TOO_COMPLEX.
HRESULT CheckRestriction(const SRestriction& res)
{
    if (res.rt == RES_CONTENT) {
        const SContentRestriction& c = res.res.resContent;
        // Compared as a whole and not bit by bit, so any further flag, or a substring or prefix
        // level, is refused and not silently ignored.
        const bool fLevel = c.ulFuzzyLevel == FL_FULLSTRING || c.ulFuzzyLevel == (FL_FULLSTRING | FL_IGNORECASE);
        if (!fLevel || PROP_TYPE(c.ulPropTag) != PT_STRING8) return MAPI_E_TOO_COMPLEX;
        if (!c.lpProp || PROP_TYPE(c.lpProp->ulPropTag) != PT_STRING8 || !c.lpProp->Value.lpszA)
            return MAPI_E_INVALID_PARAMETER;
        return S_OK;
    }
    if (res.rt == RES_PROPERTY) {
        const SPropertyRestriction& p = res.res.resProperty;
        if (p.relop != RELOP_EQ) return MAPI_E_TOO_COMPLEX;
        if (!p.lpProp) return MAPI_E_INVALID_PARAMETER;
        // This looks at the restriction's own tag; if the value's tag has another type, MatchValue
        // finds no match.
        switch (PROP_TYPE(p.ulPropTag)) {
        case PT_BOOLEAN:
        case PT_LONG:
        case PT_BINARY: return S_OK;
        case PT_STRING8: return p.lpProp->Value.lpszA ? S_OK : MAPI_E_INVALID_PARAMETER;
        default: return MAPI_E_TOO_COMPLEX;
        }
    }
    return MAPI_E_TOO_COMPLEX;
}

// Call it only with a restriction that CheckRestriction accepted. A missing value matches nothing,
// so a row without the property is left out.
bool MatchValue(const SRestriction& res, const OptValue& value)
{
    if (res.rt == RES_CONTENT) {
        const SContentRestriction& c = res.res.resContent;
        if (!value || value->type != PT_STRING8) return false;
        const std::string_view wanted(c.lpProp->Value.lpszA);
        if (c.ulFuzzyLevel & FL_IGNORECASE) return EqualIgnoringCase(value->bytes, wanted);
        return value->bytes == wanted;
    }
    const SPropertyRestriction& p = res.res.resProperty;
    // Three types must agree: the row's value, the restriction's tag and the tag of the value it
    // carries. After this the union member read below is the right one.
    if (!value || value->type != PROP_TYPE(p.ulPropTag) || PROP_TYPE(p.lpProp->ulPropTag) != value->type) return false;
    switch (value->type) {
    // Compared as truth values, since a caller may pass any nonzero number for true: 1 and 0xFFFF
    // match.
    case PT_BOOLEAN: return (value->l != 0) == (p.lpProp->Value.b != 0);
    case PT_LONG: return value->l == p.lpProp->Value.l;
    // An exact comparison, case included; ignoring case takes a RES_CONTENT restriction with
    // FL_IGNORECASE.
    case PT_STRING8: return value->bytes == p.lpProp->Value.lpszA;
    case PT_BINARY: {
        // The sizes are compared first, so memcmp stays within both buffers; two empty binaries
        // match even if lpb is null.
        const SBinary& b = p.lpProp->Value.bin;
        return b.cb == value->bytes.size() &&
            (b.cb == 0 || (b.lpb && std::memcmp(b.lpb, value->bytes.data(), b.cb) == 0));
    }
    default: return false;
    }
}

}  // namespace standin::detail
