// libFuzzer entry: base64 text and compressed streams as embedded in particle files.
#include "engine/io/Base64.h"
#include "fuzz/libfuzzer/Entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)ve::base64Decode(entry::text(data, size));
    (void)ve::inflateAny(data, size);
    return 0;
}
