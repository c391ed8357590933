// Whether the machine has a GPU the page could draw with: a DRM render node
// (renderD*) under /dev/dri. Without one, every GL context is a software
// rasterizer, and WebKit's accelerated path only adds its cost.
#pragma once

#include <filesystem>

namespace tidra {

bool has_gpu_render_node(const std::filesystem::path& dri_folder = "/dev/dri");

}  // namespace tidra
