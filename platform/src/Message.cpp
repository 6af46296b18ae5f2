// Messages: properties of the opened copy, body streams, SetProps, and SaveChanges, the one
// call that writes into the World.
#include "Message.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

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

// The open messages of each stored message, so that a save can detach the others first.
std::unordered_map<const Message*, std::vector<MessageData*>>& Openings()
{
    // Never destroyed, so a MessageData that dies during exit can still take itself off the list.
    static auto* openings = new std::unordered_map<const Message*, std::vector<MessageData*>>;
    return *openings;
}

// The stored message's value of a stream property, or null for a property the message keeps
// no stream value of (the tags of MessageData::SlotOf).
std::optional<std::string>* StoredValue(Message& m, ULONG tag)
{
    // These tags must stay the same as in SlotOf: Save dereferences both results untested, and
    // Detach relies on a slot for each tag that has a stored value.
    switch (tag) {
    case PR_BODY_A: return &m.body;
    case PR_BODY_HTML_A: return &m.html;
    case PR_RTF_COMPRESSED: return &m.rtf;
    default: return nullptr;
    }
}

}  // namespace

// Registers this address so that other openings can reach it in Detach, which is why the type
// cannot be copied. All slots start out reading the stored message.
MessageData::MessageData(Message* message) : source(message), fWritable(false)
{
    Openings()[message].push_back(this);
}

MessageData::~MessageData()
{
    // A lookup with find adds no entry for a message that has none.
    auto it = Openings().find(source);
    if (it == Openings().end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Dropping the empty list keeps no key behind for a stored message that may itself go away.
    if (list.empty()) Openings().erase(it);
}

MessageData::Slot* MessageData::SlotOf(ULONG tag)
{
    switch (tag) {
    case PR_BODY_A: return &body;
    case PR_BODY_HTML_A: return &html;
    case PR_RTF_COMPRESSED: return &rtf;
    default: return nullptr;
    }
}

const MessageData::Slot* MessageData::SlotOf(ULONG tag) const
{
    return const_cast<MessageData*>(this)->SlotOf(tag);
}

const std::optional<std::string>* MessageData::ValueOf(const Slot& slot, ULONG tag) const
{
    // The result points into the stored message or the slot, so it shows later changes and must
    // not be kept beyond either.
    return slot.fStored ? StoredValue(*source, tag) : &slot.own;
}

const std::optional<std::string>* MessageData::Get(ULONG tag) const
{
    const Slot* slot = SlotOf(tag);
    return slot ? ValueOf(*slot, tag) : nullptr;
}

// A tag without a slot is ignored without notice. The value is taken as a copy or by move, so a
// caller may pass one derived from the current value.
void MessageData::Set(ULONG tag, std::optional<std::string> value, const StreamView* keep)
{
    Slot* slot = SlotOf(tag);
    const std::optional<std::string>* old = slot ? ValueOf(*slot, tag) : nullptr;
    if (!old) return;
    // This must run before the slot changes, since old may point at slot->own. Views that already
    // own their bytes keep them, and keep goes on reading the slot, so it sees the new value. A
    // missing old value becomes an empty string.
    for (StreamView* view : views) {
        if (view != keep && view->tag == tag && !view->fOwn) {
            view->own = old->value_or(std::string());
            view->fOwn = true;
        }
    }
    slot->fStored = false;
    slot->own = std::move(value);
}

// Compares contents, not whether Set was called: a body opened as "a", set to "b" and then back to
// "a" counts as unchanged. A missing body differs from an empty one.
bool MessageData::BodiesChanged() const
{
    auto differs = [this](const Slot& now, const Slot& opened, ULONG tag) {
        // Both read the same stored value, so they are equal without comparing any bytes.
        if (now.fStored && opened.fStored) return false;
        return *ValueOf(now, tag) != *ValueOf(opened, tag);
    };
    return differs(body, openedBody, PR_BODY_A) || differs(html, openedHtml, PR_BODY_HTML_A);
}

void MessageData::Detach(ULONG tag)
{
    const std::optional<std::string>* stored = StoredValue(*source, tag);
    if (!stored) return;
    // The list includes this opening, whose openedBody and openedHtml also need the old value. Its
    // current slot is skipped because Save is about to hand that one over.
    for (MessageData* other : Openings()[source]) {
        Slot* slot = other->SlotOf(tag);
        if (other != this && slot->fStored) {  // its streams read its slot, which now has bytes of its own
            slot->fStored = false;
            slot->own = *stored;
        }
        // There is no opened copy of the RTF, as BodiesChanged compares only the two bodies. Since
        // the old body is kept here, a saved change still counts as a change: opened "a", saved
        // "b" compares "b" with "a".
        Slot* opened = tag == PR_BODY_A ? &other->openedBody : tag == PR_BODY_HTML_A ? &other->openedHtml : nullptr;
        if (opened && opened->fStored) {
            opened->fStored = false;
            opened->own = *stored;
        }
    }
}

void MessageData::Save()
{
    for (ULONG tag : {PR_BODY_A, PR_BODY_HTML_A, PR_RTF_COMPRESSED}) {
        Slot& slot = *SlotOf(tag);
        // Unchanged values are skipped, so a save does not undo another opening's. If one opening
        // changes the body and a second the HTML, both changes survive whichever saves last.
        if (slot.fStored) continue;
        // This must come before the assignment below, which destroys the old value that other
        // openings may still read in place.
        Detach(tag);
        // This opening's streams read the value in place from the stored message from now on.
        *StoredValue(*source, tag) = std::move(slot.own);
        // A moved-from optional still counts as holding a value, so it is cleared explicitly.
        slot.own.reset();
        slot.fStored = true;
    }
    // This flag has no fStored mark, so each save writes it, changed or not, and the last save
    // wins.
    source->rtfInSync = rtfInSync;
}

// Bodies, RTF and the sync flag come from this opening's pending state; name and access come from
// the stored message. An empty result means the property is absent or unknown.
OptValue MessageData::Prop(ULONG tag) const
{
    switch (tag) {
    case PR_ENTRYID: return Value::Binary(entryId);
    case PR_DISPLAY_NAME_A: return Value::String(source->name);
    case PR_OBJECT_TYPE: return Value::Long(MAPI_MESSAGE);
    case PR_ACCESS: return Value::Long(static_cast<LONG>(MessageAccess(*source)));
    case PR_BODY_A:
    case PR_BODY_HTML_A: {
        const std::optional<std::string>& v = *Get(tag);
        return v ? OptValue(Value::String(*v)) : std::nullopt;
    }
    case PR_RTF_COMPRESSED: {
        const std::optional<std::string>& v = *Get(tag);
        return v ? OptValue(Value::Binary(*v)) : std::nullopt;
    }
    case PR_RTF_IN_SYNC: return rtfInSync ? OptValue(Value::Bool(*rtfInSync)) : std::nullopt;
    default: return std::nullopt;
    }
}

// The base is initialized before data, so the name is read from messageData before the move
// empties it.
MessageObject::MessageObject(std::shared_ptr<MessageData> messageData)
    : PropObject("IMessage", NameOf("message:", messageData->source->name)), data(std::move(messageData))
{}

STDMETHODIMP MessageObject::QueryInterface(REFIID riid, void** ppv)
{
    return DoQueryInterface(riid, ppv, static_cast<IMessage*>(this), {&IID_IUnknown, &IID_IMessage});
}

STDMETHODIMP MessageObject::GetProps(
    LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues, LPSPropValue* lppPropArray)
{
    // Values come through MessageData::Prop, so a change made by SetProps shows up here before
    // SaveChanges.
    return GetPropsOf(*this, "IMessage::GetProps", lpPropTagArray, ulFlags, lpcValues, lppPropArray,
        {PR_ENTRYID, PR_DISPLAY_NAME_A, PR_OBJECT_TYPE, PR_ACCESS, PR_BODY_A, PR_BODY_HTML_A, PR_RTF_COMPRESSED,
            PR_RTF_IN_SYNC},
        [this](ULONG tag) { return data->Prop(tag); });
}

STDMETHODIMP MessageObject::OpenProperty(
    ULONG ulPropTag, LPCIID lpiid, ULONG ulInterfaceOptions, ULONG ulFlags, LPUNKNOWN* lppUnk)
{
    const CallEntry e = Enter("IMessage::OpenProperty", ulFlags, 0,
        [&] { return TagName(ulPropTag) + " " + IidName(lpiid) + " " + OptionsName(ulInterfaceOptions); });
    NoteTags(e.index, {ulPropTag});
    NoteIid(e.index, lpiid);
    if (!lppUnk || !lpiid) return Done(e, MAPI_E_INVALID_PARAMETER);
    *lppUnk = nullptr;
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (*lpiid != IID_IStream) return Done(e, MAPI_E_INTERFACE_NOT_SUPPORTED);
    const std::optional<std::string>* slot = data->Get(ulPropTag);
    const bool fCreate = (ulFlags & MAPI_CREATE) != 0;
    // STGM_READ is 0, so it has no bit to test for. MAPI_CREATE asks for writing by itself:
    // options 0 with MAPI_CREATE still need a writable message.
    const bool fWrite = (ulInterfaceOptions & (STGM_WRITE | STGM_READWRITE)) != 0 || fCreate;
    // Tested before the property is looked at, so a write request on a read-only message gives
    // E_ACCESSDENIED even where the property is missing.
    if (fWrite && !data->fWritable) return Done(e, E_ACCESSDENIED);
    if (!slot) return Done(e, MAPI_E_NOT_FOUND);
    // A stream property without a value opens only with MAPI_CREATE. A tag with no slot has
    // already failed above, with or without that flag.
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
    // The index is 0 when nothing is recorded, and then the tag list is not built.
    if (e.index && lpPropArray) {
        std::vector<ULONG> tags;
        for (ULONG i = 0; i < cValues; ++i) tags.push_back(lpPropArray[i].ulPropTag);
        NoteTags(e.index, std::move(tags));
    }
    if (lppProblems) *lppProblems = nullptr;
    // A null array is accepted when cValues is 0.
    if (cValues && !lpPropArray) return Done(e, MAPI_E_INVALID_PARAMETER);
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (!data->fWritable) return Done(e, E_ACCESSDENIED);

    // A value that cannot be set does not stop the others: it is listed with its index in the
    // caller's array, and the call itself still succeeds.
    std::vector<SPropProblem> problems;
    for (ULONG i = 0; i < cValues; ++i) {
        const SPropValue& pv = lpPropArray[i];
        bool fDone = true;
        switch (pv.ulPropTag) {
        case PR_RTF_IN_SYNC: data->rtfInSync = pv.Value.b != 0; break;
        case PR_BODY_A:
        case PR_BODY_HTML_A:
            if (pv.Value.lpszA)
                data->Set(pv.ulPropTag, std::string(pv.Value.lpszA));
            else
                fDone = false;
            break;
        case PR_RTF_COMPRESSED:
            // A binary of zero bytes is accepted even with a null pointer and sets an empty value,
            // which is not the same as no value.
            if (pv.Value.bin.lpb || pv.Value.bin.cb == 0)
                data->Set(
                    PR_RTF_COMPRESSED, std::string(reinterpret_cast<const char*>(pv.Value.bin.lpb), pv.Value.bin.cb));
            else
                fDone = false;
            break;
        default: fDone = false; break;
        }
        if (!fDone) problems.push_back(SPropProblem{i, pv.ulPropTag, MAPI_E_NO_SUPPORT});
    }
    // A caller who passes lppProblems gets an array even when nothing went wrong, with cProblem 0.
    // Without it, the problems are dropped.
    if (lppProblems) {
        void* pv = nullptr;
        const size_t c = problems.size();
        // SPropProblemArray already has room for one entry, so three problems add space for two
        // more, and none or one adds nothing.
        const HRESULT hr = AllocBuffer(
            static_cast<ULONG>(sizeof(SPropProblemArray) + (c > 1 ? c - 1 : 0) * sizeof(SPropProblem)), &pv);
        // By now the supported values have been set, and this failure does not take them back.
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
    data->Save();
    // Counts successful saves only, since the refusals above return first.
    ++data->source->saves;
    // Without KEEP_OPEN_READWRITE the object may only be released or read.
    if (!(ulFlags & KEEP_OPEN_READWRITE)) data->fWritable = false;
    return Done(e, e.fault);
}

STDMETHODIMP MessageObject::GetAttachmentTable(ULONG, LPMAPITABLE*)
{
    return Unsupported("GetAttachmentTable");
}
STDMETHODIMP MessageObject::OpenAttach(ULONG, LPCIID, ULONG ulFlags, LPATTACH*)
{
    return Unsupported("OpenAttach", ulFlags);
}
STDMETHODIMP MessageObject::CreateAttach(LPCIID, ULONG ulFlags, ULONG*, LPATTACH*)
{
    return Unsupported("CreateAttach", ulFlags);
}
STDMETHODIMP MessageObject::DeleteAttach(ULONG, ULONG, LPMAPIPROGRESS, ULONG ulFlags)
{
    return Unsupported("DeleteAttach", ulFlags);
}
STDMETHODIMP MessageObject::GetRecipientTable(ULONG, LPMAPITABLE*)
{
    return Unsupported("GetRecipientTable");
}
STDMETHODIMP MessageObject::ModifyRecipients(ULONG ulFlags, LPADRLIST)
{
    return Unsupported("ModifyRecipients", ulFlags);
}
STDMETHODIMP MessageObject::SubmitMessage(ULONG ulFlags)
{
    return Unsupported("SubmitMessage", ulFlags);
}
STDMETHODIMP MessageObject::SetReadFlag(ULONG ulFlags)
{
    return Unsupported("SetReadFlag", ulFlags);
}

// Returns null when memory for the data or the object runs out. The new opening reads its bodies
// in place from message, which must therefore outlive it and its streams.
IMessage* NewMessage(World* world, Store* store, Message* message, bool fWritable)
{
    std::shared_ptr<MessageData> data;
    try {
        data = std::make_shared<MessageData>(message);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The name serves only the log, so the copy is skipped when nothing is recorded.
    if (Recording()) data->name = message->name;
    data->entryId = world->impl->IdOf('M', message, store);
    data->fWritable = fWritable;
    data->rtfInSync = message->rtfInSync;
    return new (std::nothrow) MessageObject(std::move(data));
}

// Works out the exact length first, so the text is appended without growing the string. Each
// newline becomes a paragraph mark, carriage returns are dropped, and backslashes and braces are
// escaped.
std::string RenderRtf(const std::string& text)
{
    static const char szHead[] = "{\\rtf1\\ansi ";
    auto special = [](char c) { return c == '\n' || c == '\r' || c == '\\' || c == '{' || c == '}'; };
    // The array's size counts its terminating null, and that one byte stands for the closing
    // brace: 12 characters of head plus 1.
    size_t cb = sizeof(szHead);  // the head and the closing brace
    // A newline takes the 5 characters of "\par ". For a, {, b and a newline the sum is 13 + 1 + 2
    // + 1 + 5 = 22, the length of the finished text.
    for (char c : text) cb += c == '\n' ? 5 : c == '\r' ? 0 : special(c) ? 2 : 1;
    std::string rtf;
    rtf.reserve(cb);
    rtf += szHead;
    size_t run = 0;  // where the bytes that go over unchanged begin
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!special(c)) continue;
        // Copies the plain stretch before this character in one go; the next stretch starts just
        // after it.
        rtf.append(text, run, i - run);
        run = i + 1;
        // As a carriage return adds nothing, a CR LF pair yields one paragraph mark, not two.
        if (c == '\n')
            rtf += "\\par ";
        else if (c != '\r')
            (rtf += '\\') += c;
    }
    // Adds what follows the last special character, or the whole text if there was none. When the
    // text ends in a special character, run equals its size and nothing is added.
    rtf.append(text, run, std::string::npos);
    rtf += '}';
    return rtf;
}

}  // namespace standin::detail
