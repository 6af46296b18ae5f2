// A stream over one property of an opened message. It reads the message's pending value in place
// and takes bytes of its own on its first write (or when the value changes under it); Commit hands
// them to the message's pending value, to be read in place again.
#include <algorithm>
#include <cstring>
#include <new>

#include "Message.h"

namespace standin::detail {
namespace {

// A stream is in one of two states, told apart by view.fOwn: reading the message's pending value
// in place, or working on bytes of its own. Own moves it to the second state, Commit and Revert
// back to the first, and Read, Write and Seek share one position throughout. The view is listed
// with the message so that the message can reach it when the value changes.
class StreamObject final : public ComObject<IStream> {
public:
    // The base is initialised before the members, so messageData->name is read while messageData
    // still holds the message; the move into data comes after.
    StreamObject(std::shared_ptr<MessageData> messageData, ULONG propTag, bool fWrite)
        : ComObject(
              "IStream", Recording() ? "stream:" + TagName(propTag) + "(" + messageData->name + ")" : std::string()),
          data(std::move(messageData)), fWritable(fWrite)
    {
        view.tag = propTag;
        // The message keeps the address of a member, so the stream must stay where it is until the
        // destructor takes the address out again.
        data->views.push_back(&view);
    }

    // This body runs before data is destroyed, so the message is still there to be told. Bytes not
    // committed by now are lost with the stream.
    ~StreamObject() override
    {
        auto& views = data->views;
        views.erase(std::remove(views.begin(), views.end(), &view), views.end());
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return DoQueryInterface(
            riid, ppv, static_cast<IStream*>(this), {&IID_IUnknown, &IID_ISequentialStream, &IID_IStream});
    }

    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        const CallEntry e = Enter("IStream::Read", 0, static_cast<LONG>(cb));
        if (pcbRead) *pcbRead = 0;
        if (!pv) return Done(e, STG_E_INVALIDPOINTER);
        // A failed read delivers nothing, so the whole buffer counts as unread.
        if (FAILED(e.fault)) {
            FillUnread(pv, 0, cb);
            return Done(e, e.fault);
        }
        // A limit of 0 means no limit. With a limit of 4, a request for 10 and 6 bytes left, n is
        // 4; with 3 left it is 3. A short read still succeeds, so callers must go by *pcbRead and
        // read on until it is 0.
        const ULONG limit = ReadLimit();
        size_t n = limit && limit < cb ? limit : cb;
        const std::string& bytes = Bytes();
        // Seek and SetSize can leave pos past the end; a plain subtraction would then wrap round
        // to a huge size.
        const size_t left = pos < bytes.size() ? bytes.size() - pos : 0;
        if (n > left) n = left;
        if (n) std::memcpy(pv, bytes.data() + pos, n);
        FillUnread(pv, n, cb);
        pos += n;
        if (pcbRead) *pcbRead = static_cast<ULONG>(n);
        return Done(e, e.fault);
    }

    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        const CallEntry e = Enter("IStream::Write", 0, static_cast<LONG>(cb),
            [&] { return pv && cb <= 1024 ? std::string(static_cast<const char*>(pv), cb) : std::string(); });
        if (pcbWritten) *pcbWritten = 0;
        // A null buffer is accepted when there is nothing to write.
        if (!pv && cb) return Done(e, STG_E_INVALIDPOINTER);
        if (FAILED(e.fault)) return Done(e, e.fault);
        if (!fWritable) return Done(e, STG_E_ACCESSDENIED);
        std::string& bytes = Own();
        // Writing past the end fills the gap with zero bytes: with 3 bytes, pos 5 and cb 2, the
        // size becomes 7 and bytes 3 and 4 are zero.
        if (bytes.size() < pos + cb) bytes.resize(pos + cb, '\0');
        if (cb) std::memcpy(&bytes[pos], pv, cb);
        pos += cb;
        if (pcbWritten) *pcbWritten = cb;
        return Done(e, e.fault);
    }

    STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        const CallEntry e = Enter("IStream::Seek", dwOrigin, 0, [&] { return std::to_string(dlibMove.QuadPart); });
        if (FAILED(e.fault)) return Done(e, e.fault);
        long long from = 0;
        switch (dwOrigin) {
        case STREAM_SEEK_SET: from = 0; break;
        case STREAM_SEEK_CUR: from = static_cast<long long>(pos); break;
        // The end is that of the stream's own bytes when it has any, so writes not yet committed
        // count.
        case STREAM_SEEK_END: from = static_cast<long long>(Bytes().size()); break;
        default: return Done(e, STG_E_INVALIDFUNCTION);
        }
        const long long to = from + dlibMove.QuadPart;
        // A move before the start is refused and pos stays as it was; a move past the end is
        // allowed. With 10 bytes, -3 from the end gives 7.
        if (to < 0) return Done(e, STG_E_INVALIDFUNCTION);
        pos = static_cast<size_t>(to);
        if (plibNewPosition) plibNewPosition->QuadPart = static_cast<ULONGLONG>(to);
        return Done(e, e.fault);
    }

    STDMETHODIMP SetSize(ULARGE_INTEGER libNewSize) override
    {
        const CallEntry e = Enter("IStream::SetSize", 0, 0, [&] { return std::to_string(libNewSize.QuadPart); });
        if (FAILED(e.fault)) return Done(e, e.fault);
        if (!fWritable) return Done(e, STG_E_ACCESSDENIED);
        // The position is not moved, even when the stream is cut shorter than it.
        Own().resize(static_cast<size_t>(libNewSize.QuadPart), '\0');
        return Done(e, e.fault);
    }

    STDMETHODIMP Commit(DWORD grfCommitFlags) override
    {
        const CallEntry e = Enter("IStream::Commit", grfCommitFlags);
        if (FAILED(e.fault)) return Done(e, e.fault);
        // Without bytes of its own the stream has nothing to hand over, and the pending value is
        // left alone.
        if (fWritable && view.fOwn) {
            std::string bytes = std::move(view.own);
            // A moved-from string has no defined content, hence the clear. The view is back to
            // reading in place before Set runs, and &view tells Set which view the value comes
            // from.
            view.own.clear();
            view.fOwn = false;
            data->Set(view.tag, std::move(bytes), &view);
        }
        return Done(e, e.fault);
    }

    // Drops the uncommitted bytes, so reads show the message's pending value as it is now. The
    // position is kept.
    STDMETHODIMP Revert() override
    {
        const CallEntry e = Enter("IStream::Revert");
        if (FAILED(e.fault)) return Done(e, e.fault);
        view.own.clear();
        view.fOwn = false;
        return Done(e, e.fault);
    }

    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return NoSupport("IStream::CopyTo", STG_E_INVALIDFUNCTION);
    }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return NoSupport("IStream::LockRegion", STG_E_INVALIDFUNCTION);
    }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return NoSupport("IStream::UnlockRegion", STG_E_INVALIDFUNCTION);
    }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return NoSupport("IStream::Stat", STG_E_INVALIDFUNCTION); }
    STDMETHODIMP Clone(IStream**) override { return NoSupport("IStream::Clone", STG_E_INVALIDFUNCTION); }

private:
    // The bytes of the caller's buffer from cbDelivered to cb, which the platform leaves undefined,
    // get what a search past the delivered bytes would find: both markers, line feeds, zero bytes.
    static void FillUnread(void* pv, size_t cbDelivered, size_t cb)
    {
        if (!FillsBeyondReads()) return;
        static const char c_abFill[] = "<html>\n\0<HTML>\n\0";
        // Leaves out the zero byte that ends every literal, so the pattern is 16 bytes long. It
        // starts afresh at the first undelivered byte, wherever that lies in the buffer.
        const size_t cbFill = sizeof c_abFill - 1;
        BYTE* pb = static_cast<BYTE*>(pv);
        for (size_t i = cbDelivered; i < cb; ++i) pb[i] = static_cast<BYTE>(c_abFill[(i - cbDelivered) % cbFill]);
    }

    // A property that is missing and one without a value both read as an empty stream. The result
    // refers to storage that a later write or Set may change, so use it at once and do not keep
    // it.
    const std::string& Bytes() const
    {
        static const std::string empty;
        if (view.fOwn) return view.own;
        const std::optional<std::string>* value = data->Get(view.tag);
        return value && *value ? **value : empty;
    }

    std::string& Own()
    {
        if (!view.fOwn) {
            // Copy first, then set the flag: with fOwn already true, Bytes would return view.own
            // itself and the pending value would not be copied.
            view.own = Bytes();
            view.fOwn = true;
        }
        return view.own;
    }

    std::shared_ptr<MessageData> data;  // the opened message, kept while the stream lives
    StreamView view;
    bool fWritable;
    // May lie beyond the last byte; Read and Write both allow for that.
    size_t pos = 0;
};

}  // namespace

// The stream shares ownership of the message data. Null means there was no memory for the stream.
IStream* NewStream(std::shared_ptr<MessageData> data, ULONG tag, bool fWritable)
{
    return new (std::nothrow) StreamObject(std::move(data), tag, fWritable);
}

}  // namespace standin::detail
