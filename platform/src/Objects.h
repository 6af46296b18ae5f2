// What every stand-in MAPI object shares: its reference count, its name in the call log and its
// place in the audit. An object whose last reference goes while recording is kept, released, until
// Reset(), so that a later call on it is reported instead of touching freed memory.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "Internal.h"

namespace standin::detail {

class ObjectBase {
public:
    ObjectBase(const char* szInterface, std::string name);
    virtual ~ObjectBase();
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    const std::string& Name() const { return name; }
    const char* Interface() const { return szInterface; }
    bool Released() const { return cRef == 0; }
    ULONG Refs() const { return cRef; }
    // The log's name of a method of this object's interface: "IMsgStore::GetProps".
    std::string Op(const char* szMethod) const { return std::string(szInterface) + "::" + szMethod; }

    // Logs a call on this object. A call on a released object is a problem, and the call then
    // fails with E_UNEXPECTED as if faulted. detail is only run while recording.
    template <class F>
    CallEntry Enter(const char* op, ULONG flags, LONG rows, F&& detail)
    {
        if (!Recording()) return {0, S_OK};
        return EnterLogged(op, flags, rows, detail());
    }
    CallEntry Enter(const char* op, ULONG flags = 0, LONG rows = 0)
    {
        if (!Recording()) return {0, S_OK};
        return EnterLogged(op, flags, rows, std::string());
    }
    // A method the stand-in does not offer: logged (with its flags, for one that takes them),
    // MAPI_E_NO_SUPPORT (or the fault).
    HRESULT NoSupport(const char* op, HRESULT hr = MAPI_E_NO_SUPPORT, ULONG flags = 0);

    // Whether p is a live stand-in object; false, and a problem, otherwise (while recording).
    static bool Check(const ObjectBase* p, const char* op);

    // The objects the audit counts, oldest first.
    static std::vector<const ObjectBase*> Live();
    friend void ResetObjects();

protected:
    ULONG DoAddRef();
    ULONG DoRelease();
    // For objects with one interface chain: every IID in the list answers with pThis.
    HRESULT DoQueryInterface(REFIID riid, void** ppv, void* pThis, std::initializer_list<const IID*> iids);
    // The AddRef of a method that hands out this object again: not the product's call, so unlogged.
    void AddRefQuietly() { ++cRef; }

private:
    CallEntry EnterLogged(const char* op, ULONG flags, LONG rows, const std::string& detail);

    const char* szInterface;
    std::string name;  // empty when created while not recording
    ULONG cRef = 1;
    unsigned long long serial;
    bool counted;  // created while recording, since the last Reset()
};

// The reference counting half of every stand-in interface.
template <class Iface>
class ComObject : public Iface, public ObjectBase {
public:
    ComObject(const char* szInterfaceName, std::string objectName) : ObjectBase(szInterfaceName, std::move(objectName))
    {}
    STDMETHODIMP_(ULONG) AddRef() override { return DoAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return DoRelease(); }
};

// Names an object while recording; nothing is built otherwise.
inline std::string NameOf(const char* prefix, const std::string& s)
{
    return Recording() ? std::string(prefix) + s : std::string();
}

}  // namespace standin::detail
