#include "dw/DwRowSource.h"

namespace rt {

DwRowSource::~DwRowSource() = default;

} // namespace rt
