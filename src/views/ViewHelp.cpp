#include "views/ViewHelp.h"

namespace {

std::function<void()> &Help()
{
    static std::function<void()> open;
    return open;
}

} // namespace

void SetViewHelp(std::function<void()> open)
{
    Help() = std::move(open);
}

void OpenViewHelp()
{
    if (Help())
        Help()();
}
