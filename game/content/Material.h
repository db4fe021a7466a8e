#pragma once
// A material the renderer applies to a picture: the game ships one, "Grayscale", which greys out
// buttons at night. Stored as JSON in the item bundle like a catalogue asset.

#include <string>

namespace nightfold {

struct Material {
    std::string shader;   // "grayscale": the renderer's colour-matrix effect
    float saturation = 1; // 0 = fully grey
    float brightness = 1; // multiplier after the colour change

    template <class S, class V> static void visit(S& s, V&& v) {
        v("shader", s.shader);
        v("saturation", s.saturation);
        v.optional("brightness", s.brightness);
    }
};

} // namespace nightfold
