// Painter order only matters for the contact sheet; each painter is independent.
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/BannerPainter.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/EffectPainter.h"
#include "tools/assetgen/HomePainter.h"
#include "tools/assetgen/HudPainter.h"
#include "tools/assetgen/JewelPainter.h"
#include "tools/assetgen/MapPainter.h"
#include "tools/assetgen/NumberFonts.h"
#include "tools/assetgen/PopupPainter.h"
#include "tools/assetgen/ShopPainter.h"
#include "tools/assetgen/SkeletonMaker.h"
#include "tools/assetgen/SoundMaker.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/TilesetPainter.h"

namespace assetgen {

namespace {
// Loads two fonts, then runs the painters one after another over a single Studio, whose sink
// gathers the names of written assets and a failure count. Fonts come first: if either is missing,
// generate returns before painting, with one added to the failure count so that the caller sees
// it. When a sheet name is given, the contact sheet comes last, from the names gathered so far.
bool openFonts(Studio& studio) {
    studio.bold = FontFace::load(PQ_FONT_BOLD);
    studio.regular = FontFace::load(PQ_FONT_REGULAR);
    if (!studio.bold || !studio.regular) return false;
    studio.sink.copy(PQ_FONT_BOLD, "qua.ttf");
    studio.sink.copy(PQ_FONT_REGULAR, "fontName.ttf");
    return true;
}
}  // namespace

Result generate(const std::string& outDir, const std::string& dataDir, const std::string& sheet,
                const std::string& sheetFilter) {
    Studio studio{AssetSink(outDir), dataDir, nullptr, nullptr};
    if (!openFonts(studio)) return {studio.sink.written(), studio.sink.failures() + 1};
    JewelPainter().paint(studio);
    EffectPainter().paint(studio);
    TilesetPainter().paint(studio);
    BannerPainter().paint(studio);
    HudPainter().paint(studio);
    PopupPainter().paint(studio);
    HomePainter().paint(studio);
    ShopPainter().paint(studio);
    MapPainter().paint(studio);
    NumberFonts().paint(studio);
    SkeletonMaker().paint(studio);
    SoundMaker().paint(studio);
    // Runs after the painters because it works from the list of names they leave in the sink.
    // openFonts has made sure that studio.bold can be dereferenced here.
    if (!sheet.empty()) ContactSheet::write(outDir, studio.sink.written(), sheetFilter, *studio.bold, sheet);
    return {studio.sink.written(), studio.sink.failures()};
}

}  // namespace assetgen
