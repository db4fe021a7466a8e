#pragma once
// Telling a panel's first real showing from the moment of its creation: the UI manager creates
// every panel visible, runs its creation code and hides it at once.

namespace nightfold {

// Counts a panel's showings: the enable that comes with creation is not one.
class PanelShowings {
public:
    // From awake: the enable that follows belongs to the creation.
    void Created() { creating_ = true; }
    // From onEnable: true when this is a real showing; `first` tells the first one.
    bool Enabled(bool& first) {
        if (creating_) {
            creating_ = false;
            return false;
        }
        first = shown_ == 0;
        ++shown_;
        return true;
    }
    int Count() const { return shown_; }

private:
    bool creating_ = false;
    int shown_ = 0;
};

} // namespace nightfold
