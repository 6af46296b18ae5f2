// An opened message: a copy of the stored message's properties that SetProps, stream commits
// and RTFSync change, and that only SaveChanges writes back into the World. Its streams share
// the copy, so a stream may outlive the message object.
#pragma once

#include <memory>
#include <vector>

#include "Provider.h"

namespace standin::detail {

// A stream's view of its property: the message's pending value, read in place, until the
// stream writes or the value changes under it; then bytes of its own.
struct StreamView {
    ULONG tag;
    bool fOwn = false;
    std::string own;
};

// The opened message's values are read in place from the stored message until they change, so
// opening, reading and saving a large body costs no copy of it: a value gets bytes of its own
// when SetProps or a commit changes it, and when another opening's SaveChanges is about to
// overwrite the stored value it still reads. SaveChanges hands the changed values over to the
// stored message, after which they are read in place again.
struct MessageData {
    struct Slot {
        bool fStored = true;             // the stored message's value, read in place
        std::optional<std::string> own;  // otherwise this
    };

    Message* source;
    std::string name;     // for the names of streams, while recording
    std::string entryId;  // PR_ENTRYID
    bool fWritable;       // opened with MAPI_MODIFY (or best access) and kept open read-write
    Slot body, html, rtf;
    std::optional<bool> rtfInSync;
    Slot openedBody, openedHtml;     // the bodies as they were when it was opened
    std::vector<StreamView*> views;  // of its live streams

    MessageData(Message* message);
    ~MessageData();
    MessageData(const MessageData&) = delete;
    MessageData& operator=(const MessageData&) = delete;

    // The pending value of a stream property (PR_BODY_A, PR_BODY_HTML_A, PR_RTF_COMPRESSED), or
    // null for a property with no stream.
    const std::optional<std::string>* Get(ULONG tag) const;
    // Gives a stream property a new pending value; the streams that read the old one in place
    // (except keep) get a copy of it first.
    void Set(ULONG tag, std::optional<std::string> value, const StreamView* keep = nullptr);
    // Whether a body differs from the one that was opened.
    bool BodiesChanged() const;
    OptValue Prop(ULONG tag) const;
    // SaveChanges: the pending values become the stored message's.
    void Save();

private:
    Slot* SlotOf(ULONG tag);
    const Slot* SlotOf(ULONG tag) const;
    // The value a slot of tag holds: the stored message's, read in place, or its own; null for
    // a tag with no stream value.
    const std::optional<std::string>* ValueOf(const Slot& slot, ULONG tag) const;
    // Before the stored value of tag is overwritten: what still reads it in place gets a copy.
    void Detach(ULONG tag);
};

class MessageObject final : public PropObject<IMessage> {
public:
    MessageObject(std::shared_ptr<MessageData> messageData);

    MessageData& Data() { return *data; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP SaveChanges(ULONG ulFlags) override;
    STDMETHODIMP GetProps(
        LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues, LPSPropValue* lppPropArray) override;
    STDMETHODIMP OpenProperty(
        ULONG ulPropTag, LPCIID lpiid, ULONG ulInterfaceOptions, ULONG ulFlags, LPUNKNOWN* lppUnk) override;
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

// The RTF copy that RTFSync derives from a body: a small, deterministic rendering, in one pass.
std::string RenderRtf(const std::string& text);

}  // namespace standin::detail
