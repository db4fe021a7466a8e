#pragma once
// A private virtual X server (Xvfb) for the tests and benchmarks that need a window on machines
// without a display. It picks a free display number itself, points DISPLAY at it while it runs and
// puts DISPLAY back when it stops, so several test binaries can run side by side.

#include <memory>
#include <optional>
#include <string>

namespace nf {

class VirtualDisplay {
public:
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb with one screen of `width` x `height`. None, with the reason, when it cannot.
    static std::unique_ptr<VirtualDisplay> start(int width, int height, std::string* error);
    // True when an Xvfb executable is on the PATH.
    static bool available();

    // ":N"
    const std::string& name() const { return name_; }

private:
    VirtualDisplay() = default;
    int pid_ = -1;
    std::string name_;
    std::optional<std::string> previousDisplay_;
};

} // namespace nf
