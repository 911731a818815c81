// One product of the store as the host listed it, and the list of every product received
// in this process (it only grows; a list that arrives twice is appended twice and lookups
// take the first match).
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class ProductItem : public engine::Ref {
public:
    static ProductItem* create(const std::string& name, const std::string& id, const std::string& price);
    bool init(const std::string& name, const std::string& id, const std::string& price);

    std::string name;   // display text of the product
    std::string id;     // store product id
    std::string price;  // display text of the price, shown as received
};

extern std::vector<engine::RefPtr<ProductItem>> listProduct;

namespace products {
inline constexpr const char* HAMMER = "com.lumivale.pebblequest.hammer";
inline constexpr const char* MOVE = "com.lumivale.pebblequest.move";
inline constexpr const char* LIFE = "com.lumivale.pebblequest.life";
// What one purchase of any product credits.
inline constexpr int AMOUNT = 5;
}  // namespace products
