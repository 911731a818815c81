// A scroll view of equally oriented cells supplied by a data source, keeping only the cells
// in sight: a cell that scrolls out is put aside and handed back through dequeueCell(), so a
// table of a hundred rows with ten in view holds about ten cells whatever the scrolling.
//
// Layout: cells stack along the direction (vertical unless set Horizontal) in index order.
// Vertically, FillOrder::TopDown puts cell 0 at the top of the content and BottomUp at the
// bottom. reloadData() re-reads count and sizes, recycles every cell and, like classic
// engines, shows the start again (top of the content for vertical tables, left otherwise).
//
// A tap on a cell (touch that did not drag past the scroll threshold, lifted inside the
// table) calls the delegate's tableCellTouched with that cell; a drag only scrolls.
//
// Watch for: the count and sizes are those of the last reloadData (create does one); call
// it after the data changes. Data source and delegate are not owned and must outlive the
// table (owners usually hold the table as a child).
#pragma once

#include <deque>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

class TableViewDataSource;
class TableViewDelegate;

class TableView : public ScrollView {
public:
    enum class FillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also receives the scroll notifications.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }
    // Changing the order reloads the table when it shows cells.
    void setVerticalFillOrder(FillOrder order);
    FillOrder getVerticalFillOrder() const { return fillOrder_; }

    void reloadData();
    // A cell put aside for reuse (its index reset), or null; the caller refills it.
    TableViewCell* dequeueCell();
    // The cell showing idx, or null when that index is not in sight.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Asks the data source again for idx (if in range), replacing the cell shown there.
    void updateCellAtIndex(unsigned idx);
    unsigned numberOfCells() const { return static_cast<unsigned>(positions_.size() - 1); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void onExit() override;

protected:
    void didScroll() override;

private:
    bool isVertical() const { return getDirection() != Direction::Horizontal; }
    void updateCellPositions();
    void updateContentSize();
    void updateVisibleCells();
    Vec2 offsetFromIndex(unsigned idx) const;
    unsigned indexAtPoint(Vec2 containerPoint) const;
    void placeCell(TableViewCell* cell, unsigned idx);
    void moveCellOutOfSight(TableViewCell* cell);
    bool isShowing(const TableViewCell* cell) const;
    void dropTouchedCell();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    FillOrder fillOrder_ = FillOrder::BottomUp;
    // positions_[i] = start of cell i along the direction; positions_[count] = total length.
    std::vector<float> positions_{0.0f};
    std::vector<RefPtr<TableViewCell>> used_;  // sorted by index
    std::deque<RefPtr<TableViewCell>> freed_;
    RefPtr<TableViewCell> touchedCell_;
    bool laidOut_ = false;
    Direction laidOutDirection_ = Direction::Vertical;
};

}  // namespace engine
