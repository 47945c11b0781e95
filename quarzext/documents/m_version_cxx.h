#pragma once

#include "menu/Menu.h"
#include "menu/MenuTable.h"

#include <cstdint>

// The version popup of the tax-forms header, over its `version_cxx` field: "Versión 1",
// "Versión 2" and "Sin versión" write that mark of the receivables and payables into the
// current row of the DataWindow given with of_set_dw (also reached as the event "of_set_dw"),
// to be saved with the rest of the document. The DataWindow is held weakly: once it is gone
// the entries do nothing.
class m_version_cxx : public rt::Menu {
public:
    m_version_cxx();

    static const rt::MenuDefinition& definition();

    std::int16_t of_set_dw(rt::Object* dw);
    rt::Object* dw() const { return idw_documento.get(); }

private:
    rt::WeakRef<rt::Object> idw_documento;
};
