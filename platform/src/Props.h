// Property values as the stand-in's objects hold them, how they go out in MAPI property arrays,
// and how calls describe tags, interfaces and restrictions in the log.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Objects.h"

namespace standin::detail {

struct Value {
    ULONG type;         // PT_BOOLEAN, PT_LONG, PT_STRING8 or PT_BINARY
    LONG l = 0;         // a boolean or a long
    std::string bytes;  // a string (without its NUL) or a binary

    static Value Bool(bool f) { return Value{PT_BOOLEAN, f ? 1 : 0, {}}; }
    static Value Long(LONG n) { return Value{PT_LONG, n, {}}; }
    static Value String(std::string s) { return Value{PT_STRING8, 0, std::move(s)}; }
    static Value Binary(std::string b) { return Value{PT_BINARY, 0, std::move(b)}; }
};
using OptValue = std::optional<Value>;

// Fills pv for tag: the value, or an error value (PT_ERROR) when the value is missing, of another
// type, covered by ErrorProp, or forced (errForced != S_OK). Strings and binaries are allocated
// onto pvRoot. *pfError tells whether an error value went out.
HRESULT FillValue(SPropValue& pv, ULONG tag, const OptValue& value, SCODE errForced, void* pvRoot, bool* pfError);

// GetProps for any object: values in tag order (all tags of allTags that have a value when
// lpTags is null), one MAPI buffer. A fault with MAPI_W_ERRORS_RETURNED delivers every value as
// an error value.
template <class Get>
HRESULT GetPropsOf(ObjectBase& object, const char* op, LPSPropTagArray lpTags, ULONG ulFlags, ULONG* lpcValues,
    LPSPropValue* lppProps, std::initializer_list<ULONG> allTags, Get get);

// The IMAPIProp methods that the stand-in does not offer, for every kind of object; each kind
// overrides what it does offer (GetProps at least).
template <class Iface>
class PropObject : public ComObject<Iface> {
public:
    using ComObject<Iface>::ComObject;
    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR*) override { return Unsupported("GetLastError"); }
    STDMETHODIMP SaveChanges(ULONG ulFlags) override { return Unsupported("SaveChanges", ulFlags); }
    STDMETHODIMP GetPropList(ULONG, LPSPropTagArray*) override { return Unsupported("GetPropList"); }
    STDMETHODIMP OpenProperty(ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN*) override { return Unsupported("OpenProperty"); }
    STDMETHODIMP SetProps(ULONG, LPSPropValue, LPSPropProblemArray*) override { return Unsupported("SetProps"); }
    STDMETHODIMP DeleteProps(LPSPropTagArray, LPSPropProblemArray*) override { return Unsupported("DeleteProps"); }
    STDMETHODIMP CopyTo(ULONG, LPCIID, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG ulFlags,
        LPSPropProblemArray*) override
    {
        return Unsupported("CopyTo", ulFlags);
    }
    STDMETHODIMP CopyProps(
        LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG ulFlags, LPSPropProblemArray*) override
    {
        return Unsupported("CopyProps", ulFlags);
    }
    STDMETHODIMP GetNamesFromIDs(LPSPropTagArray*, LPGUID, ULONG, ULONG*, LPMAPINAMEID**) override
    {
        return Unsupported("GetNamesFromIDs");
    }
    STDMETHODIMP GetIDsFromNames(ULONG, LPMAPINAMEID*, ULONG, LPSPropTagArray*) override
    {
        return Unsupported("GetIDsFromNames");
    }

protected:
    HRESULT Unsupported(const char* szMethod, ULONG ulFlags = 0)
    {
        return this->NoSupport(this->Op(szMethod).c_str(), MAPI_E_NO_SUPPORT, ulFlags);
    }
};

std::string TagName(ULONG tag);
std::string TagList(const ULONG* tags, ULONG c);
std::string IidName(LPCIID lpiid);
std::string DescribeRestriction(const SRestriction* lpRes);
std::string DescribeValue(const SPropValue& pv);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Restrictions that tables do: RES_PROPERTY with RELOP_EQ, and RES_CONTENT over a PT_STRING8
// with FL_FULLSTRING, optionally FL_IGNORECASE. Anything else is MAPI_E_TOO_COMPLEX.
HRESULT CheckRestriction(const SRestriction& res);
// The tags a restriction names, in order: its property, then its value's tag.
void AppendRestrictionTags(const SRestriction* lpRes, std::vector<ULONG>& tags);
bool MatchValue(const SRestriction& res, const OptValue& value);

template <class Get>
HRESULT GetPropsOf(ObjectBase& object, const char* op, LPSPropTagArray lpTags, ULONG ulFlags, ULONG* lpcValues,
    LPSPropValue* lppProps, std::initializer_list<ULONG> allTags, Get get)
{
    const CallEntry e = object.Enter(
        op, ulFlags, 0, [&] { return lpTags ? TagList(lpTags->aulPropTag, lpTags->cValues) : std::string("all"); });
    if (lpTags) NoteTags(e.index, std::vector<ULONG>(lpTags->aulPropTag, lpTags->aulPropTag + lpTags->cValues));
    if (!lpcValues || !lppProps) return Done(e, E_INVALIDARG);
    *lpcValues = 0;
    *lppProps = nullptr;
    if (FAILED(e.fault)) return Done(e, e.fault);
    std::vector<ULONG> tags;
    if (lpTags) {
        tags.assign(lpTags->aulPropTag, lpTags->aulPropTag + lpTags->cValues);
    } else {
        for (ULONG tag : allTags)
            if (get(tag)) tags.push_back(tag);
    }
    void* pv = nullptr;
    HRESULT hr = AllocBuffer(static_cast<ULONG>(sizeof(SPropValue) * (tags.empty() ? 1 : tags.size())), &pv);
    if (FAILED(hr)) return Done(e, hr);
    auto* props = static_cast<LPSPropValue>(pv);
    const SCODE errForced = e.fault == MAPI_W_ERRORS_RETURNED ? MAPI_E_NOT_FOUND : S_OK;
    bool fAnyError = false;
    for (size_t i = 0; i < tags.size(); ++i) {
        bool fError = false;
        hr = FillValue(props[i], tags[i], errForced ? OptValue() : get(tags[i]), errForced, pv, &fError);
        if (FAILED(hr)) {
            FreeBuffer(pv, op);
            return Done(e, hr);
        }
        fAnyError = fAnyError || fError;
    }
    *lpcValues = static_cast<ULONG>(tags.size());
    *lppProps = props;
    if (e.fault != S_OK) return Done(e, e.fault);
    return Done(e, fAnyError ? MAPI_W_ERRORS_RETURNED : S_OK);
}

}  // namespace standin::detail
