/*
 * Sends the loader's messages through the shared prompt under one title.
 */
#include "setup/loader_boundary.h"

#include "platform/prompt.h"

namespace vxt::loader {

void showLoaderMessage(const QString &text)
{
    prompt().message(LoaderCaption, text);
}

} // namespace vxt::loader
