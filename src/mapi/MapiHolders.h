// Owning holders for what MAPI hands out: interface references (Release), row sets (FreeProws)
// and MAPI buffers (MAPIFreeBuffer). Each holder gives back what it holds exactly once, when it
// is reset, refilled through Out() or destroyed, so every return path is covered by construction.
#pragma once

#include "mapi/MapiPlatform.h"

template <class T, void (*pfnFree)(T*)>
class Owned {
public:
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Reset(); }

    T* Get() const { return lp; }
    T* operator->() const { return lp; }
    explicit operator bool() const { return lp != nullptr; }
    // Frees what is held before handing out the slot, so an old value never leaks.
    T** Out()
    {
        Reset();
        return &lp;
    }
    T* Detach()
    {
        T* p = lp;
        lp = nullptr;
        return p;
    }
    // Cleared before it is freed: a Release may re-enter and look at the holder.
    void Reset()
    {
        if (T* p = Detach()) pfnFree(p);
    }

private:
    T* lp = nullptr;
};

template <class T>
void ReleaseIface(T* p)
{
    p->Release();
}
template <class T>
void FreeMapiBuffer(T* p)
{
    MAPIFreeBuffer(p);
}
inline void FreeRowSet(SRowSet* p)
{
    FreeProws(p);
}

template <class T>
using ComRef = Owned<T, ReleaseIface<T>>;
template <class T>
using MapiBuf = Owned<T, FreeMapiBuffer<T>>;
using RowSet = Owned<SRowSet, FreeRowSet>;

// The slot of a holder as the untyped out-parameter that OpenEntry and OpenProperty take.
template <class T>
LPUNKNOWN* AsUnknownOut(ComRef<T>& ref)
{
    return reinterpret_cast<LPUNKNOWN*>(ref.Out());
}
