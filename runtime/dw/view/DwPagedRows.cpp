/*
 * Answers an expression's page questions about a row through the layout's page_seen, or as if all
 * rows shared one page when there is no layout.
 */
#include "dw/view/DwPagedRows.h"

#include "dw/view/DwLayout.h"

namespace rt {

DwPagedRows::DwPagedRows(const DwBuffer& data, int current_row, const DwLayout* layout)
    : DwRowsContext(data, data.ids(DwBufferKind::Primary), current_row), layout_(layout)
{
}

int DwPagedRows::page(int row) const { return layout_ ? layout_->page_number(layout_->page_seen(row)) : 1; }

int DwPagedRows::page_count(int row) const { return layout_ ? layout_->page_total(layout_->page_seen(row)) : 1; }

std::pair<int, int> DwPagedRows::page_range(int row) const
{
    if (!layout_)
        return {1, row_count()};
    const DwLayout::Page& p = layout_->page(layout_->page_seen(row));
    // A first_row of 0 means no detail landed on this page, so the range collapses to the row
    // asked about.
    return p.first_row == 0 ? std::pair<int, int>{row, row} : std::pair<int, int>{p.first_row, p.last_row};
}

} // namespace rt
