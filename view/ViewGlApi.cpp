/*
 * Fills the table of entry points by expanding the function list once, asking the resolver for
 * each name with gl in front.
 */
#include "ViewGlApi.h"

namespace view {

bool ViewGlApi::Load(const Resolver& resolve)
{
    loaded_ = false;
    missing_.clear();
#define VIEW_GL_RESOLVE(name, ret, args)                           \
    name = reinterpret_cast<ret(*) args>(resolve("gl" #name));     \
    if (!name && missing_.empty()) missing_ = "gl" #name;
    VIEW_GL_FUNCTIONS(VIEW_GL_RESOLVE)
#undef VIEW_GL_RESOLVE
    loaded_ = missing_.empty();
    return loaded_;
}

}  // namespace view
