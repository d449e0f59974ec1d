#include "foundation/model_storage.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace vxt {

namespace {

constexpr std::size_t LargePage = std::size_t(2) << 20;

} // namespace

void *allocateModelStorage(std::size_t bytes)
{
    // An array smaller than a large page gains nothing from one.
    if (bytes < LargePage)
        return ::operator new(bytes);
    const std::size_t size = (bytes + LargePage - 1) / LargePage * LargePage;
    void *memory = std::aligned_alloc(LargePage, size);
    if (!memory)
        throw std::bad_alloc();
    // Advice only: without large pages the array works the same.
    madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

void releaseModelStorage(void *memory, std::size_t bytes) noexcept
{
    if (bytes < LargePage)
        ::operator delete(memory);
    else
        std::free(memory);
}

} // namespace vxt
