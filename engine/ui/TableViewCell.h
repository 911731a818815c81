// One row (or column) of a TableView. The table places it by its bottom-left corner and
// tells it which index it shows; a cell scrolled out of sight is reset and kept for reuse
// (TableView::dequeueCell), so a data source must refill every part that differs by index.
#pragma once

#include <climits>

#include "engine/scene/Node.h"

namespace engine {

class TableViewCell : public Node {
public:
    static constexpr unsigned INVALID_INDEX = UINT_MAX;

    static TableViewCell* create() { return createAutoreleased<TableViewCell>(); }
    bool init() override;

    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    // Forgets the index (the cell no longer shows a row).
    virtual void reset() { idx_ = INVALID_INDEX; }

private:
    unsigned idx_ = INVALID_INDEX;
};

}  // namespace engine
