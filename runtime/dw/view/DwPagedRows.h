#pragma once

#include "dw/DwRowsContext.h"

#include <utility>

namespace rt {

class DwLayout;

// The primary buffer's rows for expressions, with the pages of a laid-out report: page(),
// pagecount() and the rows of a page follow the layout (the page being drawn, else the row's). Without a layout (or before it has
// placed the rows) everything is on page 1.
class DwPagedRows : public DwRowsContext {
public:
    DwPagedRows(const DwBuffer& data, int current_row, const DwLayout* layout);

    int page(int row) const override;
    int page_count(int row) const override;
    std::pair<int, int> page_range(int row) const override;

private:
    const DwLayout* layout_;
};

} // namespace rt
