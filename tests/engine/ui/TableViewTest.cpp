/*
 * Tests a table view that keeps cells just for the rows in sight, reuses them while scrolling, and
 * reports taps to its delegate. One helper object is both data source and delegate: it supplies
 * row count, size and cells, and records how cells were obtained and what was touched. The fixture
 * builds tables over that helper, and the tests scroll, reload or touch them and compare cell
 * positions, counters and log. The expected numbers follow from row size, view size and scroll
 * offset, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

using namespace engine;
using uitest::UiTest;

namespace {
using Log = std::vector<std::string>;

// Rows of one size; logs what the table asks and tells.
struct Rows : TableViewDataSource, TableViewDelegate {
    unsigned count = 100;
    Size size{640, 96};
    int created = 0, reused = 0, recycled = 0;
    Log log;
    // Optional hook, run after the touch is logged, so that it may remove the table without losing
    // the entry.
    std::function<void(TableView*)> onTouched;

    Size cellSizeForTable(TableView*) override { return size; }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        // The queue yields null when it has no spare cell. Each call raises either created or
        // reused by one, so their sum counts how often the table asked for a cell.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            EXPECT_EQ(cell->getIdx(), TableViewCell::INVALID_INDEX);  // handed back reset
        } else {
            cell = TableViewCell::create();
            ++created;
        }
        // Set on reused cells too, because a test may change the row size between tables.
        cell->setContentSize(size);
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    void tableCellTouched(TableView* table, TableViewCell* cell) override {
        log.push_back("touched " + std::to_string(cell->getIdx()));
        if (onTouched) onTouched(table);
    }
    void tableCellHighlight(TableView*, TableViewCell* c) override { log.push_back("hi " + std::to_string(c->getIdx())); }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override { log.push_back("unhi " + std::to_string(c->getIdx())); }
    void tableCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }
};

// Takes the lower left corner in world space but the size as the node states it, so the result
// holds for nodes drawn at scale 1.
Rect worldRect(const Node* n) {
    return Rect(n->convertToWorldSpace(Vec2(0, 0)), n->getContentSize());
}

class TableViewTest : public UiTest {
protected:
    // The table is already filled when this returns, so a test must set the count and size in rows
    // beforehand or call reloadData() afterwards.
    TableView* makeTable(Size viewSize, TableView::FillOrder order, Vec2 at = {0, 0}) {
        TableView* t = TableView::create(&rows, viewSize);
        t->setDelegate(&rows);
        t->setVerticalFillOrder(order);
        t->setPosition(at);
        scene->addChild(t);
        return t;
    }
    // Lists, in ascending order, the rows that have a cell now; cellAtIndex gives null for the
    // others.
    std::vector<unsigned> shown(const TableView* t) const {
        std::vector<unsigned> out;
        for (unsigned i = 0; i < t->numberOfCells(); ++i) {
            if (t->cellAtIndex(i)) out.push_back(i);
        }
        return out;
    }
    // Tables hold a pointer to this object, and its counters run on across all tables made within
    // one test.
    Rows rows;
};
}  // namespace

TEST_F(TableViewTest, KeepsOnlyCellsInSightAndReusesThem) {
    TableView* t = makeTable(Size(640, 960), TableView::FillOrder::TopDown);
    EXPECT_EQ(shown(t), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rows.created, 10);
    const Rect view(0, 0, 640, 960);
    // Runs from 960 - 9600 = -8640 up towards 0. A step of 37 is less than a row's 96 points, so
    // no row is skipped and most offsets cut rows at the view's edges.
    for (float y = t->minContainerOffset().y; y <= 0; y += 37) {
        t->setContentOffset(Vec2(0, y));
        for (unsigned i = 0; i < rows.count; ++i) {
            // A cell exists exactly for the rows that overlap the view.
            float top = y + 9600 - 96.0f * i, bottom = top - 96;
            // Strict comparisons leave out a row that merely touches an edge: at offset -8640 row
            // 10 has its top at exactly 0 and gets no cell.
            bool inSight = bottom < view.getMaxY() && top > view.getMinY();
            TableViewCell* c = t->cellAtIndex(i);
            ASSERT_EQ(c != nullptr, inSight) << "row " << i << " at offset " << y;
            if (c) {
                EXPECT_EQ(worldRect(c), Rect(0, bottom, 640, 96));
            }
        }
    }
    // A view 960 high shows 10 whole rows, or 11 when the first and last are cut. The scroll
    // brings all 100 rows into sight, so the other 89 or more must come from reuse.
    EXPECT_LE(rows.created, 11);
    EXPECT_GT(rows.reused, 80);
    EXPECT_LE(t->getContainer()->getChildrenCount(), 11u);
}

TEST_F(TableViewTest, FillOrderDecidesWhereRowZeroStands) {
    struct Case {
        const char* name;
        TableView::FillOrder order;
        bool horizontal;
        Vec2 opened;    // tables open at the start of their content
        Vec2 scrolled;  // then scrolled here
        Rect cell0;
    };
    // Both vertical orders open at the top of the content, 960 - 9600 = -8640. Bottom-up puts row
    // 0 at the far end from there, so that case scrolls to 0 before looking for it.
    const Case cases[] = {
        {"top-down", TableView::FillOrder::TopDown, false, {0, -8640}, {0, -8640}, {0, 864, 640, 96}},
        {"bottom-up", TableView::FillOrder::BottomUp, false, {0, -8640}, {0, 0}, {0, 0, 640, 96}},
        {"horizontal", TableView::FillOrder::TopDown, true, {0, 0}, {0, 0}, {0, 0, 160, 960}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        rows.size = c.horizontal ? Size(160, 960) : Size(640, 96);
        TableView* t = makeTable(Size(640, 960), c.order);
        if (c.horizontal) {
            t->setDirection(ScrollView::Direction::Horizontal);
            // The table was filled as a vertical one, so the cells must be laid out again after
            // the change of direction.
            t->reloadData();
        }
        EXPECT_EQ(t->getContentOffset(), c.opened) << c.name;
        t->setContentOffset(c.scrolled);
        // An assertion that stops the test, because the next line dereferences the cell.
        ASSERT_NE(t->cellAtIndex(0), nullptr) << c.name;
        EXPECT_EQ(worldRect(t->cellAtIndex(0)), c.cell0) << c.name;
    }
    // Opened at the top of a bottom-up table, the last rows are in sight.
    scene->removeAllChildren();
    rows.size = Size(640, 96);
    TableView* t = makeTable(Size(640, 960), TableView::FillOrder::BottomUp);
    // At offset -8640 row 90 has its lower edge at -8640 + 90 * 96 = 0, and row 99 has its at 864.
    EXPECT_EQ(shown(t).front(), 90u);
    EXPECT_EQ(worldRect(t->cellAtIndex(99)), Rect(0, 864, 640, 96));
}

TEST_F(TableViewTest, TapTouchesTheCellUnderTheFingerAndDragDoesNot) {
    // A 640 x 480 view at (0, 100): top-down, row 2 spans y 292..388 on screen.
    enum Kind { Down, Move, Up };
    struct Case {
        const char* name;
        TableView::FillOrder order;
        unsigned count;
        std::vector<std::pair<Kind, Vec2>> steps;
        Log expected;
    };
    // The wobble moves about 4.5 points and still counts as a tap, while the drag's first move of
    // 20 does not. In the bottom-up case row 3 spans 100 + 288 = 388 to 484, so y = 398 hits it;
    // top-down the same point would be row 1. Three top-down rows end at y = 580 - 288 = 292, so y
    // = 150 is empty space.
    const Case cases[] = {
        {"tap", TableView::FillOrder::TopDown, 100, {{Down, {320, 340}}, {Up, {320, 340}}}, {"hi 2", "unhi 2", "touched 2"}},
        {"wobble under the threshold", TableView::FillOrder::TopDown, 100,
         {{Down, {320, 340}}, {Move, {322, 344}}, {Up, {322, 344}}}, {"hi 2", "unhi 2", "touched 2"}},
        {"drag", TableView::FillOrder::TopDown, 100,
         {{Down, {320, 340}}, {Move, {320, 360}}, {Move, {320, 400}}, {Up, {320, 400}}}, {"hi 2", "unhi 2"}},
        {"lifted outside the table", TableView::FillOrder::TopDown, 100, {{Down, {320, 340}}, {Up, {320, 50}}}, {"hi 2", "unhi 2"}},
        {"bottom-up at offset 0", TableView::FillOrder::BottomUp, 100, {{Down, {320, 398}}, {Up, {320, 398}}},
         {"hi 3", "unhi 3", "touched 3"}},
        {"below the last of 3 rows", TableView::FillOrder::TopDown, 3, {{Down, {320, 150}}, {Up, {320, 150}}}, {}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        rows.count = c.count;
        rows.log.clear();
        TableView* t = makeTable(Size(640, 480), c.order, {0, 100});
        // A bottom-up table opens at its last rows, so it is scrolled to bring row 3 under the
        // finger.
        if (c.order == TableView::FillOrder::BottomUp) t->setContentOffset(Vec2(0, 0));
        // Kind converts to the touch codes 0, 1 and 2 for down, move and up, so its order matters.
        for (auto [kind, at] : c.steps) director->dispatchTouch(kind, 0, at);
        EXPECT_EQ(rows.log, c.expected) << c.name;
    }
}

TEST_F(TableViewTest, ReloadRereadsTheDataAndRecyclesEveryCell) {
    TableView* t = makeTable(Size(640, 480), TableView::FillOrder::TopDown);
    // Row i now has its top at 5600 - 96 * i, so rows 53 to 58 overlap the view: 53 is cut at the
    // top and 58 at the bottom.
    t->setContentOffset(Vec2(0, -4000));
    rows.count = 3;
    // Scrolling has recycled cells already, so the reload is measured as a difference.
    int recycledBefore = rows.recycled;
    t->reloadData();
    EXPECT_EQ(rows.recycled - recycledBefore, 6);  // the rows in sight, two of them in part
    EXPECT_EQ(t->getContentSize(), Size(640, 288));
    // 480 - 288 = 192 leaves the gap below the rows, which puts row 0 at 192 + 192 = 384.
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 192));  // short content sits at the top
    EXPECT_EQ(shown(t), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(worldRect(t->cellAtIndex(0)), Rect(0, 384, 640, 96));

    rows.count = 0;
    t->reloadData();
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 0u);
    // The table is empty here, so its earlier cells wait in the queue. At least 5 were made at
    // opening, enough for the 5 rows that now come into sight.
    int createdBefore = rows.created;
    rows.count = 50;
    t->reloadData();
    EXPECT_EQ(shown(t).size(), 5u);
    EXPECT_EQ(rows.created, createdBefore);  // all from the reuse queue
}

TEST_F(TableViewTest, UpdateCellAtIndexAsksAgainForThatRowOnly) {
    TableView* t = makeTable(Size(640, 480), TableView::FillOrder::TopDown);
    int asked = rows.created + rows.reused;
    t->updateCellAtIndex(1);
    EXPECT_EQ(rows.created + rows.reused, asked + 1);
    ASSERT_NE(t->cellAtIndex(1), nullptr);
    EXPECT_EQ(t->cellAtIndex(1)->getIdx(), 1u);
    EXPECT_EQ(worldRect(t->cellAtIndex(1)), Rect(0, 288, 640, 96));
    EXPECT_EQ(shown(t).size(), 5u);
    // With 100 rows the valid indices are 0 to 99.
    t->updateCellAtIndex(100);  // past the end: ignored
    EXPECT_EQ(rows.created + rows.reused, asked + 1);
}

TEST_F(TableViewTest, DelegateMayRemoveTheTableWhenACellIsTouched) {
    TableView* t = makeTable(Size(640, 480), TableView::FillOrder::TopDown);
    WeakRef<TableView> weak(t);
    // The table removes itself from the scene in the middle of its own touch handling, so it must
    // outlive the call and be released by the next frame.
    rows.onTouched = [](TableView* table) { table->removeFromParent(); };
    // Row 1 spans y 288..384 in this view.
    tap({320, 300});
    EXPECT_EQ(rows.log.back(), "touched 1");
    frames(1);
    EXPECT_TRUE(weak.expired());
}
