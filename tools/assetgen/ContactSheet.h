// A review picture: every generated PNG (or those whose names contain one of the
// comma-separated parts of a filter)
// laid out on a checkerboard with its name, big pictures scaled down. Not used by
// the build; run the generator with --sheet to look at the art in one go.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

class FontFace;

class ContactSheet {
public:
    static bool write(const std::string& assetDir, const std::vector<std::string>& names,
                      const std::string& filter, const FontFace& font, const std::string& out);
};

}  // namespace assetgen
