// An ordered list that holds one reference on each member, for lists of engine objects owned by a class.
#pragma once
#include <algorithm>
#include <vector>

namespace ve {

template <class T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& o) : _items(o._items) { for (T* p : _items) p->retain(); }
    RefVector& operator=(const RefVector& o) {
        // The copy retains the new members before the old ones are released, so an object in both
        // lists does not drop to zero in between.
        if (this != &o) { RefVector copy(o); std::swap(_items, copy._items); }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* p) { if (p) { p->retain(); _items.push_back(p); } }
    // Null is ignored, as in pushBack; index may equal size() but not exceed it.
    void insert(std::size_t index, T* p) { if (p) { p->retain(); _items.insert(_items.begin() + index, p); } }
    // Removes only the first occurrence. The entry leaves the list before the release, since that
    // may delete the object and its destructor could look at this list.
    void eraseObject(T* p) {
        auto it = std::find(_items.begin(), _items.end(), p);
        if (it != _items.end()) { _items.erase(it); p->release(); }
    }
    // The index is not checked and must be below size().
    void erase(std::size_t index) { T* p = _items[index]; _items.erase(_items.begin() + index); p->release(); }
    // The members are moved to a local first, so destructors run by these releases find the list
    // already empty.
    void clear() { auto items = std::move(_items); _items.clear(); for (T* p : items) p->release(); }
    bool contains(const T* p) const { return std::find(_items.begin(), _items.end(), p) != _items.end(); }
    long getIndex(const T* p) const {
        auto it = std::find(_items.begin(), _items.end(), p);
        return it == _items.end() ? -1 : long(it - _items.begin());
    }

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    T* at(std::size_t i) const { return _items[i]; }
    T* front() const { return _items.front(); }
    T* back() const { return _items.back(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    const std::vector<T*>& raw() const { return _items; }

private:
    std::vector<T*> _items;
};

} // namespace ve
