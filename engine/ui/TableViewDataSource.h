// Where a TableView gets its rows: how many, how big, and the cell for each index.
//
// Watch for: tableCellAtIndex should first ask the table for a reusable cell
// (TableView::dequeueCell) and only create one when there is none; the table keeps only
// the visible cells. Sizes are read again on every reloadData.
#pragma once

#include "engine/base/Types.h"

namespace engine {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of every cell, for tables whose cells are all alike.
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    // The size of one cell; defaults to cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned) { return cellSizeForTable(table); }
    // The cell to show at idx, autoreleased; null shows nothing there.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

}  // namespace engine
