// lib/ref.h — Ref<T>, the one owning pointer of counted objects: anything with AddRef and
// Release (the COM-style objects of lib/combase.h, surfaces, fonts).
//
// A Ref holds exactly one reference and gives it back when it goes, on every way out of
// a scope, exceptions included, so a counted object is never leaked or released twice by
// its holders.  Ref(p) takes over a reference the caller already owns (a new object, or
// one a function handed out), as std::unique_ptr takes over its pointer; Share(p) takes
// one more.  Copies take one more reference, moves hand the one they hold on.  Like the
// objects it holds, a Ref belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <utility>

namespace lib {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    ~Ref() { Reset(); }

    // Takes over the caller's reference to `object` (null: an empty Ref).
    explicit Ref(T* object) : m_p(object) {}
    // Takes one more reference to `object` (null: an empty Ref).
    static Ref Share(T* object) {
        if (object) object->AddRef();
        return Ref(object);
    }

    Ref(const Ref& other) : Ref(Share(other.m_p)) {}
    Ref(Ref&& other) noexcept : m_p(other.Detach()) {}
    // From a Ref of a derived class.
    template <class U>
    Ref(Ref<U>&& other) noexcept : m_p(other.Detach()) {}

    Ref& operator=(Ref other) noexcept {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // Gives the reference back (if any) and holds `object`, adopted.
    void Reset(T* object = nullptr) {
        T* old = std::exchange(m_p, object);
        if (old) old->Release();
    }
    // Hands the reference over to the caller, leaving this Ref empty.
    [[nodiscard]] T* Detach() { return std::exchange(m_p, nullptr); }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(std::nullptr_t) const { return m_p == nullptr; }

private:
    T* m_p = nullptr;
};

}  // namespace lib
