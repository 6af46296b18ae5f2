// Messages: properties of the opened copy, body streams, SetProps, and SaveChanges, the one
// call that writes into the World.
#include "Message.h"

#include <cstring>
#include <new>

namespace standin::detail {
namespace {

std::string OptionsName(ULONG ulInterfaceOptions)
{
    switch (ulInterfaceOptions) {
    case STGM_READ: return "STGM_READ";
    case STGM_WRITE: return "STGM_WRITE";
    case STGM_READWRITE: return "STGM_READWRITE";
    default: return "0x" + std::to_string(ulInterfaceOptions);
    }
}

}  // namespace

std::optional<std::string>* MessageData::StreamSlot(ULONG tag)
{
    switch (tag) {
    case PR_BODY_A: return &body;
    case PR_BODY_HTML_A: return &html;
    case PR_RTF_COMPRESSED: return &rtf;
    default: return nullptr;
    }
}

OptValue MessageData::Prop(ULONG tag) const
{
    switch (tag) {
    case PR_ENTRYID: return Value::Binary(entryId);
    case PR_DISPLAY_NAME_A: return Value::String(source->name);
    case PR_OBJECT_TYPE: return Value::Long(MAPI_MESSAGE);
    case PR_BODY_A: return body ? OptValue(Value::String(*body)) : std::nullopt;
    case PR_BODY_HTML_A: return html ? OptValue(Value::String(*html)) : std::nullopt;
    case PR_RTF_COMPRESSED: return rtf ? OptValue(Value::Binary(*rtf)) : std::nullopt;
    case PR_RTF_IN_SYNC: return rtfInSync ? OptValue(Value::Bool(*rtfInSync)) : std::nullopt;
    default: return std::nullopt;
    }
}

MessageObject::MessageObject(std::shared_ptr<MessageData> messageData)
    : PropObject("IMessage", NameOf("message:", messageData->source->name)), data(std::move(messageData))
{
}

STDMETHODIMP MessageObject::QueryInterface(REFIID riid, void** ppv)
{
    return DoQueryInterface(riid, ppv, static_cast<IMessage*>(this), {&IID_IUnknown, &IID_IMessage});
}

STDMETHODIMP MessageObject::GetProps(LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues,
    LPSPropValue* lppPropArray)
{
    return GetPropsOf(*this, "IMessage::GetProps", lpPropTagArray, ulFlags, lpcValues, lppPropArray,
        {PR_ENTRYID, PR_DISPLAY_NAME_A, PR_OBJECT_TYPE, PR_BODY_A, PR_BODY_HTML_A, PR_RTF_COMPRESSED, PR_RTF_IN_SYNC},
        [this](ULONG tag) { return data->Prop(tag); });
}

STDMETHODIMP MessageObject::OpenProperty(ULONG ulPropTag, LPCIID lpiid, ULONG ulInterfaceOptions, ULONG ulFlags,
    LPUNKNOWN* lppUnk)
{
    const CallEntry e = Enter("IMessage::OpenProperty", ulFlags, 0,
        [&] { return TagName(ulPropTag) + " " + IidName(lpiid) + " " + OptionsName(ulInterfaceOptions); });
    NoteTags(e.index, {ulPropTag});
    NoteIid(e.index, lpiid);
    if (!lppUnk || !lpiid) return Done(e, MAPI_E_INVALID_PARAMETER);
    *lppUnk = nullptr;
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (*lpiid != IID_IStream) return Done(e, MAPI_E_INTERFACE_NOT_SUPPORTED);
    std::optional<std::string>* slot = data->StreamSlot(ulPropTag);
    const bool fCreate = (ulFlags & MAPI_CREATE) != 0;
    const bool fWrite = (ulInterfaceOptions & (STGM_WRITE | STGM_READWRITE)) != 0 || fCreate;
    if (fWrite && !data->fWritable) return Done(e, E_ACCESSDENIED);
    if (!slot) return Done(e, MAPI_E_NOT_FOUND);
    if (!*slot && !fCreate) return Done(e, MAPI_E_NOT_FOUND);
    IStream* lpStream = NewStream(data, ulPropTag, fWrite);
    if (!lpStream) return Done(e, MAPI_E_NOT_ENOUGH_MEMORY);
    *lppUnk = lpStream;
    return Done(e, e.fault);
}

STDMETHODIMP MessageObject::SetProps(ULONG cValues, LPSPropValue lpPropArray, LPSPropProblemArray* lppProblems)
{
    const CallEntry e = Enter("IMessage::SetProps", 0, 0, [&] {
        std::string s;
        for (ULONG i = 0; lpPropArray && i < cValues; ++i)
            s += (i ? "," : "") + TagName(lpPropArray[i].ulPropTag) + "=" + DescribeValue(lpPropArray[i]);
        return s;
    });
    if (e.index && lpPropArray) {
        std::vector<ULONG> tags;
        for (ULONG i = 0; i < cValues; ++i) tags.push_back(lpPropArray[i].ulPropTag);
        NoteTags(e.index, std::move(tags));
    }
    if (lppProblems) *lppProblems = nullptr;
    if (cValues && !lpPropArray) return Done(e, MAPI_E_INVALID_PARAMETER);
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (!data->fWritable) return Done(e, E_ACCESSDENIED);

    std::vector<SPropProblem> problems;
    for (ULONG i = 0; i < cValues; ++i) {
        const SPropValue& pv = lpPropArray[i];
        bool fDone = true;
        switch (pv.ulPropTag) {
        case PR_RTF_IN_SYNC: data->rtfInSync = pv.Value.b != 0; break;
        case PR_BODY_A:
        case PR_BODY_HTML_A:
            if (pv.Value.lpszA)
                *data->StreamSlot(pv.ulPropTag) = std::string(pv.Value.lpszA);
            else
                fDone = false;
            break;
        case PR_RTF_COMPRESSED:
            if (pv.Value.bin.lpb || pv.Value.bin.cb == 0)
                data->rtf = std::string(reinterpret_cast<const char*>(pv.Value.bin.lpb), pv.Value.bin.cb);
            else
                fDone = false;
            break;
        default: fDone = false; break;
        }
        if (!fDone) problems.push_back(SPropProblem{i, pv.ulPropTag, MAPI_E_NO_SUPPORT});
    }
    if (lppProblems) {
        void* pv = nullptr;
        const size_t c = problems.size();
        const HRESULT hr =
            AllocBuffer(static_cast<ULONG>(sizeof(SPropProblemArray) + (c > 1 ? c - 1 : 0) * sizeof(SPropProblem)), &pv);
        if (FAILED(hr)) return Done(e, hr);
        auto* array = static_cast<LPSPropProblemArray>(pv);
        array->cProblem = static_cast<ULONG>(c);
        for (size_t i = 0; i < c; ++i) array->aProblem[i] = problems[i];
        *lppProblems = array;
    }
    return Done(e, e.fault);
}

STDMETHODIMP MessageObject::SaveChanges(ULONG ulFlags)
{
    const CallEntry e = Enter("IMessage::SaveChanges", ulFlags);
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (!data->fWritable) return Done(e, E_ACCESSDENIED);
    Message& m = *data->source;
    m.body = data->body;
    m.html = data->html;
    m.rtf = data->rtf;
    m.rtfInSync = data->rtfInSync;
    ++m.saves;
    // Without KEEP_OPEN_READWRITE the object may only be released or read.
    if (!(ulFlags & KEEP_OPEN_READWRITE)) data->fWritable = false;
    return Done(e, e.fault);
}

STDMETHODIMP MessageObject::GetAttachmentTable(ULONG, LPMAPITABLE*) { return Unsupported("GetAttachmentTable"); }
STDMETHODIMP MessageObject::OpenAttach(ULONG, LPCIID, ULONG, LPATTACH*) { return Unsupported("OpenAttach"); }
STDMETHODIMP MessageObject::CreateAttach(LPCIID, ULONG, ULONG*, LPATTACH*) { return Unsupported("CreateAttach"); }
STDMETHODIMP MessageObject::DeleteAttach(ULONG, ULONG, LPMAPIPROGRESS, ULONG) { return Unsupported("DeleteAttach"); }
STDMETHODIMP MessageObject::GetRecipientTable(ULONG, LPMAPITABLE*) { return Unsupported("GetRecipientTable"); }
STDMETHODIMP MessageObject::ModifyRecipients(ULONG, LPADRLIST) { return Unsupported("ModifyRecipients"); }
STDMETHODIMP MessageObject::SubmitMessage(ULONG) { return Unsupported("SubmitMessage"); }
STDMETHODIMP MessageObject::SetReadFlag(ULONG) { return Unsupported("SetReadFlag"); }

IMessage* NewMessage(World* world, Store* store, Message* message, bool fWritable)
{
    auto data = std::make_shared<MessageData>();
    data->source = message;
    if (Recording()) data->name = message->name;
    data->entryId = world->impl->IdOf('M', message, store);
    data->fWritable = fWritable;
    data->body = message->body;
    data->html = message->html;
    data->rtf = message->rtf;
    data->rtfInSync = message->rtfInSync;
    data->openedBody = message->body;
    data->openedHtml = message->html;
    return new (std::nothrow) MessageObject(std::move(data));
}

std::string RenderRtf(const std::string& text)
{
    std::string rtf = "{\\rtf1\\ansi ";
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}') rtf += '\\';
        if (c == '\n')
            rtf += "\\par ";
        else if (c != '\r')
            rtf += c;
    }
    return rtf + "}";
}

}  // namespace standin::detail
