/*
 * Holds the one shared active target, which starts out empty.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

std::shared_ptr<RenderTexture> RenderTexture::active_;

} // namespace engine
