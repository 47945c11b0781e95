#pragma once

#include <cstdint>

namespace rt {

// The three buffers of a DataWindow's data, and the status of a row or an item in them.
enum class DwBufferKind { Primary, Filter, Delete };
enum class DwRowStatus : std::uint8_t { NotModified, DataModified, New, NewModified };

} // namespace rt
