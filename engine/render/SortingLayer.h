#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Named drawing layers, drawn in list order (the first one at the back). Renderers name theirs; within
// a layer the sorting order, then the distance from the camera, decide.
// The list is content/SortingLayers.json (an array of names) when present, else
// "Background", "Default", "Foreground", "Effects", "UI".
class SortingLayer {
public:
    // Position of the layer in the drawing order; an unknown name is logged once and draws as "Default".
    static int ValueOf(std::string_view name);
    static const std::vector<std::string>& layers();
    static void SetLayers(std::vector<std::string> names);
};

} // namespace engine
