// The action object of the real module: what the host gets from ExchEntryPoint, its interfaces,
// its reference count, and the text it shows for a rule's parameter.
#include <cstring>

#include "Check.h"
#include "TestHost.h"

namespace {

using e2e::NewAction;

// {00020307-0000-0000-C000-000000000046}
const IID kIidMessage = {0x00020307, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The action's identifier with its last byte changed.
const IID kIidNearlyAction = {0x00020E11, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x47}};

}  // namespace

// Release returning 0 straight after creation shows that the entry point handed out exactly one
// reference.
E2E_CASE(ExchEntryPointIsFoundByNameAndHandsOutAnAction)
{
    CHECK(e2e::ActionModule() != nullptr);
    CHECK(GetProcAddress(e2e::ActionModule(), "ExchEntryPoint") != nullptr);
    ICustomAction* pAction = NewAction();
    if (!CHECK(pAction != nullptr)) return;
    CHECK_EQ(pAction->Release(), 0UL);
}

// Each row takes a new action, so its count starts at 1 whatever the row before did.
E2E_CASE(QueryInterfaceAnswersForIUnknownAndTheActionOnly)
{
    struct Row {
        const char* szName;
        const IID* piid;
        HRESULT hr;
    };
    const Row rows[] = {
        {"IID_IUnknown", &IID_IUnknown, S_OK},
        {"IID_ICustomAction", &IID_ICustomAction, S_OK},
        {"IID_IStream", &IID_IStream, E_NOINTERFACE},
        {"IID_IMessage", &kIidMessage, E_NOINTERFACE},
        {"one byte off IID_ICustomAction", &kIidNearlyAction, E_NOINTERFACE},
    };
    for (const Row& row : rows) {
        e2e::SetRow(row.szName);
        ICustomAction* pAction = NewAction();
        if (!CHECK(pAction != nullptr)) return;
        // Neither null nor the action, so the check on pv passes only if QueryInterface wrote to
        // it, on refusal as well as on success.
        void* pv = reinterpret_cast<void*>(1);
        CHECK_HR(pAction->QueryInterface(*row.piid, &pv), row.hr);
        const bool fFound = row.hr == S_OK;
        // Both accepted interfaces must come back as the very pointer the entry point returned.
        CHECK_EQ(pv, fFound ? static_cast<void*>(pAction) : nullptr);
        // A successful QueryInterface added one reference; a refused one none.
        CHECK_EQ(pAction->AddRef(), fFound ? 3UL : 2UL);
        CHECK_EQ(pAction->Release(), fFound ? 2UL : 1UL);
        // Gives back the reference that QueryInterface added. When found, the count runs 1, 2, 3
        // after AddRef, then 2, 1 here and 0 at the end; when refused, it runs 1, 2, 1, 0.
        if (fFound) pAction->Release();
        CHECK_EQ(pAction->Release(), 0UL);
    }
}

// The calls on the two objects are interleaved, so a counter shared between them would give 3 at
// the second AddRef instead of 2.
E2E_CASE(EachActionCountsItsOwnReferences)
{
    ICustomAction* pFirst = NewAction();
    ICustomAction* pSecond = NewAction();
    if (!CHECK(pFirst && pSecond)) return;
    CHECK(pFirst != pSecond);
    CHECK_EQ(pFirst->AddRef(), 2UL);
    CHECK_EQ(pSecond->AddRef(), 2UL);
    CHECK_EQ(pFirst->Release(), 1UL);
    // Called while one reference is left: the Release after them must still return 0, so neither
    // may change the count.
    CHECK_HR(pFirst->Reserved1(7, 9), S_OK);
    CHECK_HR(pFirst->Reserved2(), S_OK);
    CHECK_EQ(pFirst->Release(), 0UL);
    CHECK_EQ(pSecond->Release(), 1UL);
    CHECK_EQ(pSecond->Release(), 0UL);
}

// The size counts characters without the terminating NUL: "Private" fits in 7 but not in 6, and an
// empty parameter fits in 0, where the NUL is still written over the old text.
E2E_CASE(GetDisplayTextShowsTheParameterWhenItFits)
{
    struct Row {
        const char* szParameter;
        ULONG cchText;
        HRESULT hr;
        const char* szText;  // what the buffer holds afterwards
    };
    const Row rows[] = {
        {"Private", 7, S_OK, "Private"},
        {"Private", 6, TYPE_E_BUFFERTOOSMALL, "untouched"},
        {"", 0, S_OK, ""},
    };
    for (const Row& row : rows) {
        e2e::SetRow(std::string(row.szParameter) + " in " + std::to_string(row.cchText));
        ICustomAction* pAction = NewAction();
        if (!CHECK(pAction != nullptr)) return;
        char szParameter[64];
        std::strcpy(szParameter, row.szParameter);
        // Filled beforehand so that a refused call can be seen to leave the buffer alone.
        char szText[64] = "untouched";
        CHECK_HR(pAction->GetDisplayText(0, szParameter, szText, row.cchText), row.hr);
        CHECK_EQ(std::string(szText), std::string(row.szText));
        pAction->Release();
    }
}
