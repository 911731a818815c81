// What a TableView tells its owner about the finger and its cells, beside the scroll
// notifications it inherits. A cell is "touched" by a tap: a touch that began on the cell,
// did not drag past the scroll threshold and was lifted inside the table.
#pragma once

#include "engine/ui/ScrollViewDelegate.h"

namespace engine {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    // The finger came down on the cell / left it (drag, lift, second finger, cancel).
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    // The cell is about to be put aside for reuse.
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

}  // namespace engine
