#pragma once
// The base of every automation object: interfaces found by id, lifetime by a reference count that
// the object keeps itself (the last Release deletes it). ComPtr holds one counted reference.
// Counts are atomic: an owner and a server may add and drop references on different threads.

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"

class IUnknown {
public:
    // S_OK with a counted reference in `out`, or E_NOINTERFACE with `out` null.
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default; // objects end through Release only
};

// The count behind AddRef and Release. A new object starts at 0; its creator takes the first reference.
class RefCount {
public:
    std::uint32_t Add() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The new count; 0 means the caller deletes the object.
    std::uint32_t Drop() { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    std::uint32_t Value() const { return m_count.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> m_count{0};
};

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference on `p`.
    ComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other) : ComPtr(other.Get()) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // Adopts a reference the caller already holds (the out value of QueryInterface and the like).
    static ComPtr Adopt(T* p)
    {
        ComPtr result;
        result.m_p = p;
        return result;
    }

    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const ComPtr& other) const { return m_p == other.m_p; }
    bool operator==(std::nullptr_t) const { return m_p == nullptr; }

    // The interface `iid` of this object as I, or null.
    template <class I>
    ComPtr<I> As(const Guid& iid) const
    {
        void* out = nullptr;
        if (!m_p || FAILED(m_p->QueryInterface(iid, &out)))
            return nullptr;
        return ComPtr<I>::Adopt(static_cast<I*>(out));
    }

private:
    T* m_p = nullptr;
};

// Makes a new object with its first reference.
template <class T, class... Args>
ComPtr<T> MakeCom(Args&&... args)
{
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}
