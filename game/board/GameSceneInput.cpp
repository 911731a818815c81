// Pieces and input: tap-to-swap selection, the active and normal looks, and the test
// whether the board has come to rest.
//
// Watch out: a stale selection (a selected piece that can no longer be swapped, or one the
// reshuffle freed) blocks taps until a swipe or a swap replaces it; that is how the game
// has always behaved.
#include <cstdlib>

#include "engine/render/Texture2D.h"
#include "game/board/GameScene.h"
#include "game/board/SheetPictures.h"

engine::Texture2D* GameScene::sheetTexture(int group, int kind) const {
    if (group < 0 || group >= SHEET_GROUPS || !kinds::isColour(kind)) return nullptr;
    return sheets[group][kind];
}

bool GameScene::styleSheet(PieceStyle style, int kind, engine::Texture2D*& out) const {
    switch (style) {
        case PieceStyle::Plain: out = sheetTexture(SHEET_NORMAL, kind); return true;
        case PieceStyle::RowStripe: out = sheetTexture(SHEET_STYLE_50, kind); return true;
        case PieceStyle::ColumnStripe: out = sheetTexture(SHEET_STYLE_60, kind); return true;
        case PieceStyle::Area: out = sheetTexture(SHEET_STYLE_70, kind); return true;
        case PieceStyle::ColourBomb: out = colourBombSheet; return true;
        default: return false;
    }
}

void GameScene::choseJewel(Jewel* jewel) {
    if (status.gameStatus != GameStatus::Playing || !jewel || cycle.boardMoving || cycle.lockCount != 0) return;
    if (hammerJewel(jewel)) return;
    engine::Node* marker = board.boardLayer ? board.boardLayer->getChildByTag(TAG_SELECT) : nullptr;
    Jewel* selected = cycle.selectedJewel.get();
    if (selected && isJewelControler(selected->col, selected->row) && getJewel(selected->col, selected->row) == selected) {
        bool neighbour = (selected->row == jewel->row && std::abs(selected->col - jewel->col) == 1) ||
                         (selected->col == jewel->col && std::abs(selected->row - jewel->row) == 1);
        if (neighbour) {
            if (marker) marker->setVisible(false);
            swapJewel(selected, jewel);
            return;
        }
        if (marker) {
            marker->setVisible(true);
            marker->setPosition(jewel->getPosition());
        }
        deActiveJewel(selected);
    } else {
        // A selected piece that the reshuffle freed still holds the selection, like one that
        // can no longer move: taps wait for a swipe.
        if (selected || cycle.selectedJewel.dangling() || !isJewelControler(jewel->col, jewel->row)) return;
        if (marker) {
            marker->setVisible(true);
            marker->setPosition(jewel->getPosition());
        }
    }
    cycle.selectedJewel = jewel;
    activeJewel(jewel);
}

void GameScene::activeJewel(Jewel* jewel) {
    if (!jewel || jewel->style != PieceStyle::Plain || !kinds::isColourKind(jewel->kind) || !isJewel(jewel->col, jewel->row))
        return;
    pictures::showWholeTexture(jewel, sheetTexture(SHEET_ACTIVE, jewel->kind));
}

void GameScene::deActiveJewel(Jewel* jewel) {
    if (!jewel || jewel->style != PieceStyle::Plain || !kinds::isColourKind(jewel->kind) || !isJewel(jewel->col, jewel->row))
        return;
    pictures::showWholeTexture(jewel, sheetTexture(SHEET_NORMAL, jewel->kind));
}

engine::Texture2D* GameScene::getTextureFromJewel(Jewel* jewel) const {
    if (jewel->style == PieceStyle::ColourBomb) return colourBombSheet;
    return sheetTexture(SHEET_NORMAL, kinds::isRock(jewel->kind) ? kinds::FIRST_COLOUR : jewel->kind);
}

engine::Texture2D* GameScene::getJewelCollectImage(const GameJewel* goal) const {
    // A goal of any other effect shows the colour bomb.
    engine::Texture2D* tex = colourBombSheet;
    styleSheet(toStyle(goal->effect), goal->type, tex);
    return tex;
}

void GameScene::unlockTouch() {
    cycle.boardMoving = false;
    for (int r = 9; r >= 1; --r) {
        for (int c = 8; c >= 1; --c) {
            int tile = getMapJewel(c, r);
            if (tile == 0) {
                if (getMapGen(c, r)) {
                    cycle.boardMoving = true;
                    return;
                }
                continue;
            }
            Jewel* j = board.jewelGrid[c][r];
            if (j && !j->isMarked() && !(j->getPosition() == kCellCentres[static_cast<size_t>(c)][static_cast<size_t>(r)])) {
                cycle.boardMoving = true;
                return;
            }
        }
    }
}
