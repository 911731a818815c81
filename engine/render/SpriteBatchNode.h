// A node that holds one sheet texture for its sprite children (they draw as usual).
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    bool initWithTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;

private:
    Texture2D* texture_ = nullptr;
};

}  // namespace engine
