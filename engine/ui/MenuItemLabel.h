// A button whose look is any node (normally a text label): it grows by a fifth while pressed
// and turns grey while disabled.
//
// Watch for: the item takes the label's content size when the label is set; after changing
// the text, set the label again (setLabel with the same node) to refresh the touch area.
#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemLabel : public MenuItem {
public:
    static constexpr float kPressedZoom = 1.2f;

    static MenuItemLabel* create(Node* label, Callback callback = {});
    // Null label: fails.
    bool initWithLabel(Node* label, Callback callback);

    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    void setDisabledColor(const Color3B& c) { disabledColor_ = c; }
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

private:
    Node* label_ = nullptr;
    Color3B disabledColor_{126, 126, 126};
    Color3B enabledColor_;
    float unpressedScale_ = 1;
    bool zoomed_ = false;
};

}  // namespace engine
