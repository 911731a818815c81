/*
 * Builds a button from picture files by loading up to three sprites and handing them to
 * initWithNormalSprite(). Both create() overloads end in initWithFiles(). The normal picture is
 * checked before the optional ones are loaded, so a failure there returns without trying them.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Null covers both "no name given" and "loading failed"; only the second is logged, with `role`
// telling which picture it was.
Sprite* loadOptional(const std::string& file, const char* role) {
    if (file.empty()) return nullptr;
    Sprite* s = Sprite::create(file);
    if (!s) log("MenuItemImage: %s picture '%s' could not be loaded; left out", role, file.c_str());
    return s;
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    // The empty third name stands for no disabled picture, so nothing is logged for it.
    return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new (std::nothrow) MenuItemImage();
    if (item && item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Callback callback) {
    Sprite* normal = normalFile.empty() ? nullptr : Sprite::create(normalFile);
    if (!normal) {
        log("MenuItemImage: normal picture '%s' could not be loaded; item not created", normalFile.c_str());
        return false;
    }
    return initWithNormalSprite(normal, loadOptional(selectedFile, "pressed"),
                                loadOptional(disabledFile, "disabled"), std::move(callback));
}

}  // namespace engine
