// lib/combase.h — reference-counted objects in the COM style.
//
// Every object that crosses subsystems (archives, member files, stream readers and
// controls, the database wrappers) implements IUnknown: QueryInterface, AddRef, Release,
// and a virtual destructor as the last slot.  A new object has a count of 1; the Release
// that brings it to 0 deletes it.
//   CComImpl<I>   implements I with an atomic count; answers IID_IUnknown and I::kIid.
//   CComBaseT<I>  the same, but may hand its counting to an outer (aggregating) object.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "lib/assert.h"

// A 128-bit interface identifier.
struct IID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    friend bool operator==(const IID& a, const IID& b) {
        return std::memcmp(&a, &b, sizeof(IID)) == 0;
    }
};
static_assert(sizeof(IID) == 16);

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// The identifier every object answers.
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
    static constexpr const IID& kIid = IID_IUnknown;

    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// Implements `Interface` (which derives from IUnknown and names its identifier as
// `static constexpr IID kIid`) with an atomic reference count.  Classes that answer more
// identifiers override QueryInterface and fall back to this one.
template <class Interface>
class CComImpl : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == Interface::kIid) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    uint32_t AddRef() override { return m_nRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    uint32_t Release() override {
        uint32_t count = m_nRefCount.load(std::memory_order_relaxed);
        do {
            if (count == 0) {
                // Releasing a dead object is a programming error; it must not delete twice.
                TAMSEL_ASSERT(0, "lib/combase", 38);
                return 0;
            }
        } while (!m_nRefCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
        if (count == 1) delete this;
        return count - 1;
    }

    uint32_t RefCount() const { return m_nRefCount.load(std::memory_order_relaxed); }

protected:
    CComImpl() = default;
    ~CComImpl() override = default;

private:
    std::atomic<uint32_t> m_nRefCount{1};
};

// Like CComImpl, but the three IUnknown slots forward to an outer object when one is
// given (aggregation); otherwise they use the inner slots.  The inner Release on a count
// already at 0 returns 0 and does nothing.
template <class Interface>
class CComBaseT : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        return m_pOuter ? m_pOuter->QueryInterface(iid, object) : InnerQueryInterface(iid, object);
    }
    uint32_t AddRef() override { return m_pOuter ? m_pOuter->AddRef() : InnerAddRef(); }
    uint32_t Release() override { return m_pOuter ? m_pOuter->Release() : InnerRelease(); }

    virtual HRESULT InnerQueryInterface(const IID& iid, void** object) {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == Interface::kIid) {
            InnerAddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    virtual uint32_t InnerAddRef() { return m_nRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    virtual uint32_t InnerRelease() {
        uint32_t count = m_nRefCount.load(std::memory_order_relaxed);
        do {
            if (count == 0) return 0;
        } while (!m_nRefCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
        if (count == 1) delete this;
        return count - 1;
    }

protected:
    explicit CComBaseT(IUnknown* outer = nullptr) : m_pOuter(outer) {}
    ~CComBaseT() override = default;

private:
    IUnknown* m_pOuter;                     // aggregating object, or null
    std::atomic<uint32_t> m_nRefCount{1};
};

// Releases *p if set and nulls it.
template <class T>
void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}
