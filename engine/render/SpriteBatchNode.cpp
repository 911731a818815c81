// The batch node only keeps its sheet loaded; its children draw themselves one by one. The
// capacity argument is accepted for the callers' sake and has no effect.
#include "engine/render/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned) {
    auto* node = new (std::nothrow) SpriteBatchNode();
    if (node && node->initWithTexture(texture)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("SpriteBatchNode: a batch node needs a texture");
        return false;
    }
    if (!Node::init()) return false;
    texture->retain();
    texture_ = texture;
    return true;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (texture_) texture_->release();
}

}  // namespace engine
