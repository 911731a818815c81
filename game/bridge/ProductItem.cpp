/*
 * Defines the process-wide product list and its entries, whose init copies the three texts and
 * cannot fail.
 */
#include "game/bridge/ProductItem.h"

std::vector<engine::RefPtr<ProductItem>> listProduct;

ProductItem* ProductItem::create(const std::string& name, const std::string& id, const std::string& price) {
    return engine::createAutoreleased<ProductItem>(name, id, price);
}

bool ProductItem::init(const std::string& n, const std::string& i, const std::string& p) {
    name = n;
    id = i;
    price = p;
    return true;
}
