// The factory convention: construct, initialise, hand the one reference to the release pool.
// A failed initialisation destroys the object and yields none.
#pragma once
#include <utility>

namespace ve {

template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace ve

// Declares `static T* create()` running `bool init()`, for classes with a default constructor.
#define VE_CREATE_FUNC(T) \
    static T* create() { return ::ve::createAutoreleased<T>(); }
