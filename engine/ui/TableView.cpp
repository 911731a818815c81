/*
 * Shows a long list with cells only for the part in sight. reloadData turns the data source's cell
 * sizes into running totals in positions_, which give the content size, each cell's place and the
 * index under a point. Every scroll step passes through didScroll, where cells that left the view
 * move from used_ to freed_ and missing ones are requested from the data source. used_ must stay
 * sorted by index because it is binary searched. On top of the scrolling, the touch methods tell a
 * tap on a cell from a drag or pinch.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* t = new (std::nothrow) TableView();
    if (t && t->initWithViewSize(viewSize, container)) {
        t->autorelease();
        // The source has to be in place before reloadData, which would otherwise count zero cells.
        t->setDataSource(dataSource);
        t->reloadData();
        return t;
    }
    delete t;
    return nullptr;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    setDirection(Direction::Vertical);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // Kept twice: tableDelegate_ receives the cell events, the base class's copy the scroll and
    // zoom events.
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(FillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (!used_.empty()) reloadData();
}

// --- layout ---

void TableView::reloadData() {
    // Works on a copy, since moveCellOutOfSight erases from used_.
    std::vector<RefPtr<TableViewCell>> shown = used_;
    for (auto& cell : shown) moveCellOutOfSight(cell.get());
    // Makes updateContentSize return to the start of the list. Positions must be rebuilt before
    // that, because setting the offset already lays out cells through didScroll.
    laidOut_ = false;
    updateCellPositions();
    updateContentSize();
    didScroll();
}

void TableView::updateCellPositions() {
    unsigned n = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    // One entry more than there are cells, the last being the total: sizes 40, 60 and 50 give 0,
    // 40, 100, 150. Negative sizes count as zero, so the entries never decrease and can be binary
    // searched.
    positions_.assign(static_cast<size_t>(n) + 1, 0.0f);
    float at = 0;
    for (unsigned i = 0; i < n; ++i) {
        positions_[i] = at;
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        at += std::max(0.0f, isVertical() ? s.height : s.width);
    }
    positions_[n] = at;
}

void TableView::updateContentSize() {
    float total = positions_.back();
    const Size& view = getViewSize();
    setContentSize(isVertical() ? Size(view.width, total) : Size(total, view.height));
    if (laidOut_ && laidOutDirection_ == getDirection()) return;
    laidOut_ = true;
    laidOutDirection_ = getDirection();
    // A vertical list starts at its top edge, which is the minimum offset: a 300-point view over
    // 1000 points of content starts at -700.
    setContentOffset(isVertical() ? Vec2(0, minContainerOffset().y) : Vec2(0, 0));
}

Vec2 TableView::offsetFromIndex(unsigned idx) const {
    if (!isVertical()) return {positions_[idx], 0};
    // Content y grows upwards, so a top-down cell's bottom edge is the total minus its far end.
    // With sizes 40, 60 and 50, cell 0 sits at 150 - 40 = 110 and cell 2 at 0.
    if (fillOrder_ == FillOrder::TopDown) return {0, positions_.back() - positions_[idx + 1]};
    return {0, positions_[idx]};
}

unsigned TableView::indexAtPoint(Vec2 p) const {
    unsigned n = numberOfCells();
    float total = positions_.back();
    float along = !isVertical() ? p.x : fillOrder_ == FillOrder::TopDown ? total - p.y : p.y;
    if (n == 0 || along < 0 || along >= total) return TableViewCell::INVALID_INDEX;
    // Finds the first cell whose end lies beyond the point. With ends 40, 100 and 150, 30 gives
    // cell 0 and exactly 40 gives cell 1, so a shared edge belongs to the later cell and empty
    // cells are never hit.
    auto it = std::upper_bound(positions_.begin() + 1, positions_.end(), along);
    return static_cast<unsigned>(it - (positions_.begin() + 1));
}

void TableView::didScroll() {
    // Cells are brought up to date first, so the delegate sees them matching the new offset.
    updateVisibleCells();
    ScrollView::didScroll();
}

void TableView::updateVisibleCells() {
    int n = static_cast<int>(numberOfCells());
    Node* box = getContainer();
    float scale = isVertical() ? box->getScaleY() : box->getScaleX();
    if (scale <= 0) return;
    // The span of content in sight, measured from the start of cell 0.
    Vec2 offset = getContentOffset();
    // Offset -700 with a 300-point view at scale 1 gives 700 to 1000; for a top-down list of 1000
    // points the flip below turns that into 0 to 300.
    float lo = -(isVertical() ? offset.y : offset.x) / scale;
    float hi = lo + (isVertical() ? getViewSize().height : getViewSize().width) / scale;
    if (isVertical() && fillOrder_ == FillOrder::TopDown) {
        float total = positions_.back(), top = lo;
        lo = total - hi;
        hi = total - top;
    }
    // The first cell is the one that ends after lo, the last the one that starts before hi, so
    // cells merely touching an edge are left out. With ten cells of 100 points and a span of 0 to
    // 300, that is cells 0 to 2.
    int first = static_cast<int>(std::upper_bound(positions_.begin() + 1, positions_.end(), lo) - (positions_.begin() + 1));
    int last = static_cast<int>(std::lower_bound(positions_.begin(), positions_.begin() + n, hi) - positions_.begin()) - 1;

    // Backwards, as moving a cell out of sight erases it from used_.
    for (size_t i = used_.size(); i-- > 0;) {
        // The delegate is called during recycling and may shrink used_ further, so the index is
        // checked again.
        if (i >= used_.size()) continue;
        int idx = static_cast<int>(used_[i]->getIdx());
        if (idx < first || idx > last) moveCellOutOfSight(used_[i].get());
    }
    // Runs after the recycling pass, so the data source can dequeue the cells just freed.
    for (int i = first; i <= last; ++i) {
        if (!cellAtIndex(static_cast<unsigned>(i))) updateCellAtIndex(static_cast<unsigned>(i));
    }
}

// --- cells ---

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = freed_.front();
    freed_.pop_front();
    // The cell has left the pool and the local reference ends with this method; the autoreleased
    // one keeps it alive for the caller.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    auto it = std::lower_bound(used_.begin(), used_.end(), idx,
                               [](const RefPtr<TableViewCell>& c, unsigned i) { return c->getIdx() < i; });
    return it != used_.end() && (*it)->getIdx() == idx ? it->get() : nullptr;
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (idx >= numberOfCells() || !dataSource_) return;
    // Recycled before the data source is asked, so the same cell can be dequeued for its own
    // index.
    if (TableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    if (cell) placeCell(cell, idx);
}

void TableView::placeCell(TableViewCell* cell, unsigned idx) {
    // Holds the cell while it is erased from the lists, which may have had the last reference to
    // it.
    RefPtr<TableViewCell> keep(cell);
    // A data source that hands back a cell it kept itself must not leave it listed twice.
    std::erase(used_, keep);
    std::erase(freed_, keep);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    auto at = std::lower_bound(used_.begin(), used_.end(), idx,
                               [](const RefPtr<TableViewCell>& c, unsigned i) { return c->getIdx() < i; });
    used_.insert(at, keep);
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    RefPtr<TableViewCell> keep(cell);
    // The delegate is told while the cell still has its index and its parent. The cell then leaves
    // used_ before reset, so nothing reset does to it can disturb the sorted order.
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    std::erase(used_, keep);
    freed_.push_back(keep);
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

bool TableView::isShowing(const TableViewCell* cell) const {
    return cell && cell->getIdx() != TableViewCell::INVALID_INDEX && cellAtIndex(cell->getIdx()) == cell;
}

// --- touches ---

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    if (!isDragging()) {  // a second finger: a pinch, not a tap
        dropTouchedCell();
        return true;
    }
    // Converting into the container's space undoes both offset and zoom, so the point can be
    // compared with positions_ directly.
    unsigned idx = indexAtPoint(getContainer()->convertToNodeSpace(touch->getLocation()));
    touchedCell_ = idx == TableViewCell::INVALID_INDEX ? nullptr : cellAtIndex(idx);
    if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_.get());
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    // Once the drag threshold is passed the touch can no longer end as a tap.
    if (touchedCell_ && isTouchMoved()) dropTouchedCell();
}

void TableView::onTouchEnded(Touch* touch) {
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    ScrollView::onTouchEnded(touch);
    if (!cell || !tableDelegate_) return;
    // The delegate may close whatever holds this table; stay alive until the frame ends.
    retain();
    tableDelegate_->tableCellUnhighlight(this, cell.get());
    // Checked after the unhighlight call, which may have reloaded the table: the tap counts only
    // if this very cell is still at its index and the finger lifted inside the view.
    if (isShowing(cell.get()) && getViewRect().containsPoint(touch->getLocation())) {
        tableDelegate_->tableCellTouched(this, cell.get());
    }
    autorelease();
}

void TableView::onTouchCancelled(Touch* touch) {
    ScrollView::onTouchCancelled(touch);
    dropTouchedCell();
}

void TableView::dropTouchedCell() {
    // Taken out of the field before the delegate is called, so a nested call does not unhighlight
    // it a second time.
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
}

void TableView::registerWithTouchDispatcher() {
    // Dropped without an unhighlight call to the delegate, as in onExit.
    touchedCell_ = nullptr;
    ScrollView::registerWithTouchDispatcher();
}

void TableView::onExit() {
    touchedCell_ = nullptr;
    ScrollView::onExit();
}

}  // namespace engine
