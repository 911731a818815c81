// FreeType library and face lifetimes are tied to the cairo font face through its
// user data, because cairo may keep the face alive in its caches after we let go.
#include "tools/assetgen/FontFace.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/Log.h"

namespace assetgen {

namespace {
struct FtHolder {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

void releaseFt(void* p) {
    auto* h = static_cast<FtHolder*>(p);
    FT_Done_Face(h->face);
    FT_Done_FreeType(h->lib);
    delete h;
}

const cairo_user_data_key_t ftKey{};
}  // namespace

std::unique_ptr<FontFace> FontFace::load(const std::string& path) {
    auto* h = new FtHolder;
    if (FT_Init_FreeType(&h->lib) != 0) {
        engine::log("assetgen: FreeType failed to start for %s", path.c_str());
        delete h;
        return nullptr;
    }
    if (FT_New_Face(h->lib, path.c_str(), 0, &h->face) != 0) {
        engine::log("assetgen: %s is not a readable font file", path.c_str());
        FT_Done_FreeType(h->lib);
        delete h;
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(h->face, 0);
    if (cairo_font_face_set_user_data(face, &ftKey, h, releaseFt) != CAIRO_STATUS_SUCCESS) {
        engine::log("assetgen: cairo could not take the font %s", path.c_str());
        cairo_font_face_destroy(face);
        releaseFt(h);
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(face));
}

FontFace::~FontFace() { cairo_font_face_destroy(face_); }

}  // namespace assetgen
