// libFuzzer entry: property-list text, with every value of the result converted every way.
#include "engine/io/PlistReader.h"
#include "engine/io/Value.h"
#include "fuzz/libfuzzer/Entry.h"

namespace {
void touch(const ve::Value& v) {
    (void)v.asBool();
    (void)v.asInt();
    (void)v.asFloat();
    (void)v.asText();
    for (const auto& [key, item] : v.asMap()) touch(item);
    for (const auto& item : v.asVector()) touch(item);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto value = ve::PlistReader::parse(entry::text(data, size))) touch(*value);
    return 0;
}
