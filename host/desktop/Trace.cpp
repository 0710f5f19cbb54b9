#include "host/desktop/Trace.h"

#include <cmath>

bool Trace::open(const std::string& path) {
    _file.open(path, std::ios::binary | std::ios::trunc);
    return _file.is_open();
}

void Trace::event(const std::string& ev, const Fields& fields) {
    if (!_file.is_open() || _failed) return;
    // Frame times are sums of 1/60; rounding to microseconds shows 1.5 rather than 1.5000000000000007.
    const double time = _clock ? std::round(_clock() * 1e6) / 1e6 : 0.0;
    Fields line = Fields::object();
    line["t"] = time;
    line["ev"] = ev;
    for (const auto& [key, value] : fields.items()) line[key] = value;
    // Text from the game may hold any bytes; replace what is not UTF-8 rather than fail.
    _file << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    _file.flush();
    if (!_file) _failed = true;
}
