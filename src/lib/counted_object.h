// lib/counted_object.h — CountedObject, the plain (not atomic) reference count of objects
// that live on one thread (surfaces, fonts).  The COM-style objects shared across threads
// count atomically instead (lib/combase.h).
//
// A new object has a count of 1; the Release that brings it to 0 deletes it (through the
// virtual destructor, so the whole object goes).  Release on a count already at 0 does
// nothing and answers 0.  Hold the references in a lib::Ref.
#pragma once

namespace lib {

class CountedObject {
public:
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;

    // One more reference; the new count.
    virtual int AddRef() { return ++m_nRefCount; }
    // One reference fewer; the new count (0: the object is gone).
    virtual int Release() {
        if (m_nRefCount == 0) return 0;
        if (--m_nRefCount == 0) {
            delete this;
            return 0;
        }
        return m_nRefCount;
    }
    int RefCount() const { return m_nRefCount; }

protected:
    CountedObject() = default;
    virtual ~CountedObject() = default;   // counted objects end through Release

private:
    int m_nRefCount = 1;
};

}  // namespace lib
