// Reference counting shared by every engine object.
// A new object starts with one reference owned by its creator; autorelease() hands that reference to the
// current release pool, which drops it after the frame. Containers (node children, RefVector) retain.
// Deliberately absent: weak references and thread safety (the engine runs on one thread).
#pragma once

namespace ve {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches zero. Releasing an object whose count is already 0
    // (it is being destroyed) is a programming error: an assertion in debug builds.
    void release();
    // Queues one release for the end of the current frame; returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned _referenceCount = 1;
};

// Retains on copy and releases on destruction, for members that must keep an object alive.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(RefPtr o) noexcept { T* t = _p; _p = o._p; o._p = t; return *this; }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const RefPtr& o) const { return _p == o._p; }
    bool operator==(const T* o) const { return _p == o; }

private:
    T* _p = nullptr;
};

} // namespace ve
