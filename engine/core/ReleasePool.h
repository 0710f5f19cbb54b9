// The per-frame release pool: objects handed to it lose one reference when the director drains it,
// once after every frame. There is a single pool; nesting is not needed by the game.
#pragma once
#include <vector>

namespace ve {

class Ref;

class ReleasePool {
public:
    static ReleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every queued object once, in the order they were queued. Objects queued while
    // draining are kept for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

} // namespace ve
