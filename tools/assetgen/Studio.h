// What every painter needs: the output sink, the game fonts and the data directory
// (read for the tile list and the world-map level positions).
#pragma once

#include <memory>
#include <string>

#include "tools/assetgen/AssetSink.h"
#include "tools/assetgen/FontFace.h"
#include "tools/assetgen/Paint.h"

namespace assetgen {

struct Studio {
    AssetSink sink;
    std::string dataDir;
    std::unique_ptr<FontFace> bold;
    std::unique_ptr<FontFace> regular;

    // Bold lettering with the house outline; the usual way words are drawn.
    Lettering lettering(double size, Rgb top, Rgb bottom, double strokeWidth) const {
        Lettering l;
        l.font = bold.get();
        l.size = size;
        l.top = top;
        l.bottom = bottom;
        l.strokeWidth = strokeWidth;
        l.shadow = strokeWidth > 0 ? size * 0.06 : 0;
        return l;
    }
};

}  // namespace assetgen
