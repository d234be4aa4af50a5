// The process-wide last status and error info of the GPU library.
#include <atomic>
#include <cstdint>

#define TOLM_CORE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// constinit makes both values 0 before any dynamic initialization runs, so a read during start-up
// already sees success.
constinit std::atomic<int32_t> lastStatus{0};
constinit std::atomic<int32_t> errorInfo{0};
}  // namespace

// Relaxed loads: status and error info are stored separately, so another thread may see one new
// value with the other old.
TOLM_CORE_EXPORT int32_t tolmGetLastStatus(void) { return lastStatus.load(std::memory_order_relaxed); }

TOLM_CORE_EXPORT int32_t tolmGetErrorInfo(void) { return errorInfo.load(std::memory_order_relaxed); }

TOLM_CORE_EXPORT void tolmSetLastStatus(int32_t status) { lastStatus.store(status, std::memory_order_relaxed); }

TOLM_CORE_EXPORT void tolmSetErrorInfo(int32_t info) { errorInfo.store(info, std::memory_order_relaxed); }
