#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new (std::nothrow) MenuItem();
    if (item && item->initWithCallback(std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(Callback callback) {
    anchorPoint_ = {0.5f, 0.5f};
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may free this item's menu (and with it the item); the pool drops this
    // extra reference after the frame, when nothing on the call stack uses the item any more.
    retain();
    Callback run = callback_;
    run(this);
    autorelease();
}

}  // namespace engine
