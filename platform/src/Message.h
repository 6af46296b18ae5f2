// An opened message: a copy of the stored message's properties that SetProps, stream commits
// and RTFSync change, and that only SaveChanges writes back into the World. Its streams share
// the copy, so a stream may outlive the message object.
#pragma once

#include <memory>

#include "Provider.h"

namespace standin::detail {

struct MessageData {
    Message* source;
    std::string name;     // for the names of streams, while recording
    std::string entryId;  // PR_ENTRYID
    bool fWritable;       // opened with MAPI_MODIFY (or best access) and kept open read-write
    std::optional<std::string> body, html, rtf;
    std::optional<bool> rtfInSync;
    std::optional<std::string> openedBody, openedHtml;  // as they were when it was opened

    // The pending value behind a stream property, or null for a property with no stream.
    std::optional<std::string>* StreamSlot(ULONG tag);
    OptValue Prop(ULONG tag) const;
};

class MessageObject final : public PropObject<IMessage> {
public:
    MessageObject(std::shared_ptr<MessageData> messageData);

    MessageData& Data() { return *data; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP SaveChanges(ULONG ulFlags) override;
    STDMETHODIMP GetProps(LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues,
        LPSPropValue* lppPropArray) override;
    STDMETHODIMP OpenProperty(ULONG ulPropTag, LPCIID lpiid, ULONG ulInterfaceOptions, ULONG ulFlags,
        LPUNKNOWN* lppUnk) override;
    STDMETHODIMP SetProps(ULONG cValues, LPSPropValue lpPropArray, LPSPropProblemArray* lppProblems) override;

    STDMETHODIMP GetAttachmentTable(ULONG, LPMAPITABLE*) override;
    STDMETHODIMP OpenAttach(ULONG, LPCIID, ULONG, LPATTACH*) override;
    STDMETHODIMP CreateAttach(LPCIID, ULONG, ULONG*, LPATTACH*) override;
    STDMETHODIMP DeleteAttach(ULONG, ULONG, LPMAPIPROGRESS, ULONG) override;
    STDMETHODIMP GetRecipientTable(ULONG, LPMAPITABLE*) override;
    STDMETHODIMP ModifyRecipients(ULONG, LPADRLIST) override;
    STDMETHODIMP SubmitMessage(ULONG) override;
    STDMETHODIMP SetReadFlag(ULONG) override;

private:
    std::shared_ptr<MessageData> data;
};

IStream* NewStream(std::shared_ptr<MessageData> data, ULONG tag, bool fWritable);

// The RTF copy that RTFSync derives from a body: a small, deterministic rendering.
std::string RenderRtf(const std::string& text);

}  // namespace standin::detail
