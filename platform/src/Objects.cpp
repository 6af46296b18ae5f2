// The registry of stand-in objects: reference counts, released objects kept until Reset(), and
// the live-object side of the audit.
#include "Objects.h"

#include <algorithm>
#include <unordered_set>

#include "standin/audit.h"

namespace standin::detail {
namespace {

// Constructors insert and destructors erase, so a pointer found in objects may be dereferenced
// even when its count is already 0.
struct Registry {
    std::unordered_set<ObjectBase*> objects;  // live ones and, while recording, released ones
    unsigned long long serial = 0;
};

Registry& R()
{
    // Allocated once and not deleted, so an object destroyed during static destruction can still
    // erase itself here.
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

// Serials start at 1 and grow with each creation. counted is fixed here, so an object made while
// not recording stays out of the audit even if recording starts later.
ObjectBase::ObjectBase(const char* szInterfaceName, std::string objectName)
    : szInterface(szInterfaceName), name(std::move(objectName)), serial(++R().serial), counted(Recording())
{
    R().objects.insert(this);
}

ObjectBase::~ObjectBase()
{
    R().objects.erase(this);
}

CallEntry ObjectBase::EnterLogged(const char* op, ULONG flags, LONG rows, const std::string& detail)
{
    CallEntry e = BeginCall(op, name, flags, rows, detail);
    // The call is begun first, so it is logged even on a released object; E_UNEXPECTED then
    // overrides whatever fault BeginCall chose.
    if (cRef == 0) {
        Problem(std::string("call on a released object: ") + op + " on " + name);
        e.fault = E_UNEXPECTED;
    }
    return e;
}

HRESULT ObjectBase::NoSupport(const char* op, HRESULT hr, ULONG flags)
{
    const CallEntry e = Enter(op, flags);
    return Done(e, e.fault != S_OK ? e.fault : hr);
}

bool ObjectBase::Check(const ObjectBase* p, const char* op)
{
    if (!Recording()) return p != nullptr;
    const auto& objects = R().objects;
    // The address is looked up before anything behind it is read, so a stray or freed pointer is
    // reported without being dereferenced.
    if (!p || objects.find(const_cast<ObjectBase*>(p)) == objects.end()) {
        Problem(std::string(op) + " on something that is not a stand-in object");
        return false;
    }
    if (p->cRef == 0) {
        Problem(std::string(op) + " on a released object: " + p->name);
        return false;
    }
    return true;
}

ULONG ObjectBase::DoAddRef()
{
    CallEntry e{0, S_OK};
    if (Recording()) e = BeginCall(Op("AddRef").c_str(), name, 0, 0, std::string(), false);
    if (cRef == 0) {
        // The count stays 0: a released object is not revived, because ResetObjects() deletes
        // whatever it finds at 0.
        Problem(std::string("AddRef of a released object: ") + name);
        Done(e, S_OK);
        return 0;
    }
    Done(e, S_OK);
    return ++cRef;
}

ULONG ObjectBase::DoRelease()
{
    const bool recording = Recording();
    CallEntry e{0, S_OK};
    if (recording) e = BeginCall(Op("Release").c_str(), name, 0, 0, std::string(), false);
    // The call is ended before the count drops, because delete this may follow and no member may
    // be touched after it; c is a local copy for the same reason.
    Done(e, S_OK);
    if (cRef == 0) {
        Problem(std::string("Release of a released object: ") + name);
        return 0;
    }
    const ULONG c = --cRef;
    if (c == 0 && !recording) delete this;
    return c;
}

HRESULT ObjectBase::DoQueryInterface(REFIID riid, void** ppv, void* pThis, std::initializer_list<const IID*> iids)
{
    const CallEntry e =
        Recording() ? EnterLogged(Op("QueryInterface").c_str(), 0, 0, std::string()) : CallEntry{0, S_OK};
    if (!ppv) return Done(e, E_POINTER);
    *ppv = nullptr;
    if (e.fault != S_OK) return Done(e, e.fault);
    for (const IID* iid : iids) {
        if (riid == *iid) {
            *ppv = pThis;
            // Counted directly and not through DoAddRef(), so a successful query leaves one call
            // in the log, not two.
            ++cRef;
            return Done(e, S_OK);
        }
    }
    return Done(e, E_NOINTERFACE);
}

void ResetObjects()
{
    Registry& r = R();
    // Collected first, because each destructor erases its object from r.objects, which would
    // invalidate the iterator of the loop over it.
    std::vector<ObjectBase*> released;
    for (ObjectBase* p : r.objects) {
        if (p->cRef == 0)
            released.push_back(p);
        else
            p->counted = false;  // the audit starts over; the object itself stays usable
    }
    for (ObjectBase* p : released) delete p;
}

std::vector<const ObjectBase*> ObjectBase::Live()
{
    std::vector<const ObjectBase*> live;
    for (const ObjectBase* p : R().objects)
        if (p->counted && p->cRef > 0) live.push_back(p);
    // The set iterates in no useful order; the serials restore the order of creation.
    std::sort(live.begin(), live.end(), [](const ObjectBase* a, const ObjectBase* b) { return a->serial < b->serial; });
    return live;
}

size_t CountLiveObjects()
{
    return ObjectBase::Live().size();
}

std::string LiveObjectList()
{
    std::string text;
    // Two objects "Store" with 1 reference and "Inbox" with 2, created in that order, give "Store
    // (1), Inbox (2)".
    for (const ObjectBase* p : ObjectBase::Live())
        text += (text.empty() ? "" : ", ") + p->Name() + " (" + std::to_string(p->Refs()) + ")";
    return text;
}

}  // namespace standin::detail

std::vector<std::string> standin::LiveObjectNames()
{
    std::vector<std::string> names;
    for (const detail::ObjectBase* p : detail::ObjectBase::Live()) names.push_back(p->Name());
    return names;
}

std::vector<standin::HeldObject> standin::HeldObjects()
{
    std::vector<HeldObject> held;
    for (const detail::ObjectBase* p : detail::ObjectBase::Live())
        held.push_back({p->Name(), p->Interface(), p->Refs()});
    return held;
}
