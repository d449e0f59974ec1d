#pragma once

#include <cstddef>

namespace vxt {

// Memory for the model's large fixed arrays, in 2 MiB pages where the kernel grants them. The
// log tick and the decoders reach records megabytes apart, and with 4 KiB pages nearly every
// PDU's records cost address-translation misses of their own.
void *allocateModelStorage(std::size_t bytes);
void releaseModelStorage(void *memory, std::size_t bytes) noexcept;

template<typename T> struct ModelStorageAllocator
{
    using value_type = T;

    ModelStorageAllocator() = default;
    template<typename U> ModelStorageAllocator(const ModelStorageAllocator<U> &) noexcept { }

    T *allocate(std::size_t n) { return static_cast<T *>(allocateModelStorage(n * sizeof(T))); }
    void deallocate(T *memory, std::size_t n) noexcept
    {
        releaseModelStorage(memory, n * sizeof(T));
    }

    template<typename U> bool operator==(const ModelStorageAllocator<U> &) const noexcept
    {
        return true;
    }
};

} // namespace vxt
