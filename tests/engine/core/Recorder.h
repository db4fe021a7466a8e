#pragma once
// A component that writes every hook it receives into a shared journal, for order tests.

#include "engine/core/Runtime.h"

#include <string>
#include <vector>

namespace nf::test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    bool contains(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line)
                return true;
        return false;
    }
};

class Recorder : public Cloneable<Recorder> {
public:
    Recorder(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    Recorder(const Recorder&) = default;

    std::string label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    Handle<Object> target; // rewired on instantiation when it points inside the copied tree

protected:
    void awake() override { log("awake"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void start() override { log("start"); }
    void update() override { log("update"); }
    void lateUpdate() override { log("late"); }
    void onDestroy() override { log("destroy"); }

private:
    void log(const char* hook) {
        if (journal_)
            journal_->add(label_ + ":" + hook);
    }
    Journal* journal_;
    std::string label_;
};

} // namespace nf::test
