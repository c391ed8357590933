#include "gtk/page_rendering.hpp"

#include "core/render_node.hpp"

namespace tidra::gtk {

void choose_page_rendering(WebKitWebView* view) {
  if (has_gpu_render_node()) return;
  // Without a GPU, the accelerated path runs GL on a software rasterizer: the
  // web process then carries LLVM and the rasterizer's code, and a texture
  // per layer in ordinary memory, about 90 MiB for the same pixels. The
  // page's look needs no compositing (its glass is painted, not a backdrop
  // filter), so it is drawn without.
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace tidra::gtk
