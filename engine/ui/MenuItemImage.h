// A MenuItemSprite whose images are sprites loaded from picture files.
//
// Watch for: a missing normal picture fails the whole item (null, one log line), while a
// missing pressed or disabled picture only leaves that image out. An empty file name means
// "no such image".
#pragma once

#include <string>

#include "engine/ui/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback = {});
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback = {});
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Callback callback);
};

}  // namespace engine
