// Which slot of its class's virtual table a pointer to a virtual member function names, read from the
// pointer itself as the Itanium C++ ABI lays it out on x86 (1 + the slot's byte offset). Answers -1 for
// a non-virtual member and where that layout is not the one in use, so callers skip there.
#pragma once
#include <cstddef>
#include <cstring>

namespace slots {

constexpr bool layoutKnown() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    return true;
#else
    return false;
#endif
}

template <class Member>
long virtualSlot(Member member) {
    if constexpr (!layoutKnown()) {
        return -1;
    } else {
        static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
        std::ptrdiff_t words[2];
        std::memcpy(words, &member, sizeof words);
        if ((words[0] & 1) == 0) return -1;
        return long((words[0] - 1) / std::ptrdiff_t(sizeof(void*)));
    }
}

} // namespace slots
