#include "Backend.h"

#include <ctime>

namespace win16 {

namespace {
Backend* installed = nullptr;
}

uint32_t Backend::NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

Backend& CurrentBackend()
{
    // The null backend outlives every static object that might still reach for a backend.
    static Backend* null = new Backend;
    return installed ? *installed : *null;
}

void SetBackend(Backend* backend)
{
    installed = backend;
}

}  // namespace win16
