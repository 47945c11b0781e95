/*
 * Reads rows one at a time by running the subclass's write() into a temporary writer.
 */
#include "dw/DwRowSource.h"

#include "dw/DwRowWriter.h"

namespace rt {

DwRowSource::~DwRowSource() = default;

int DwRowSource::read(Transaction& tr, const DwDefinition& definition, const Args& arguments, const Put& put) const
{
    // Made from the definition, so no buffer is needed.
    DwRowWriter out(definition, put);
    return write(tr, definition, arguments, out);
}

} // namespace rt
