// Reference counting and the per-frame release pool.
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/core/ReleasePool.h"

namespace ve {

Ref::~Ref() = default;

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    // One release too many (or one from inside the destructor) is a fault of the caller's bookkeeping.
    assert(_referenceCount > 0 && "release at reference count 0");
    // Without assertions it is still never a second delete.
    if (_referenceCount == 0) return;
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance().addObject(this);
    return this;
}

ReleasePool& ReleasePool::getInstance() {
    // Never destroyed: objects may still be released while statics are torn down at exit.
    static ReleasePool* pool = new ReleasePool();
    return *pool;
}

void ReleasePool::addObject(Ref* object) {
    if (object) _objects.push_back(object);
}

void ReleasePool::clear() {
    // Releasing can destroy objects whose destructors queue more; those wait for the next drain.
    std::vector<Ref*> draining;
    draining.swap(_objects);
    for (Ref* object : draining) object->release();
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace ve
