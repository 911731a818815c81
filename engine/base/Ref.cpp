/*
 * Allocates the liveness flag lazily, so unwatched objects hold only an empty pointer.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace engine {

const std::shared_ptr<bool>& Ref::aliveFlag() const {
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

}  // namespace engine
