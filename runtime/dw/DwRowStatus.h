#pragma once

namespace rt {

// The three buffers of a DataWindow's data, and the status of a row or an item in them.
enum class DwBufferKind { Primary, Filter, Delete };
enum class DwRowStatus { NotModified, DataModified, New, NewModified };

} // namespace rt
