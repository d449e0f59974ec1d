#include "loader/loader_config.h"

#include "foundation/process_state.h"
#include "platform/failure.h"

namespace vxt::loader {

namespace {

struct LoaderState
{
    std::array<LoaderConfigRecord, LoaderConfigCount> records;
    qint16 index = 0;
    bool unloadAll = false;
    QString apacheVersion;
    QString phpVersion;
    QString pgsqlVersion;
};

LoaderState &state()
{
    static LoaderState s;
    return s;
}

} // namespace

std::array<LoaderConfigRecord, LoaderConfigCount> &LoaderConfig()
{
    return state().records;
}

LoaderConfigRecord &loaderConfig(qint16 index)
{
    if (index < 0 || index >= LoaderConfigCount)
        throw IndexOutOfRange();
    return state().records[static_cast<std::size_t>(index)];
}

qint16 &activeIndex()
{
    return state().index;
}

LoaderConfigRecord &activeConfig()
{
    return loaderConfig(state().index);
}

bool &UnloadAllFlag()
{
    return state().unloadAll;
}

QString &ApacheVersionText()
{
    return state().apacheVersion;
}

QString &PhpVersionText()
{
    return state().phpVersion;
}

QString &PgsqlVersionText()
{
    return state().pgsqlVersion;
}

void resetLoaderState()
{
    state() = LoaderState {};
    resetSuperuserPassword();
}

namespace {
[[maybe_unused]] const bool resetLoaderStateRegistered = registerProcessReset(resetLoaderState);
} // namespace

} // namespace vxt::loader
