// Log lines of the GPU dispatcher.
#include "link/dispatch/gpu_dispatch.h"

namespace tolm::gpu {

void logIssueReason(IssueReason reason) {
  // The texts are indexed by IssueReason value, so their order must follow the enum; slot 0 stays
  // empty because the reasons start at 1.
  static const char* const texts[] = {"",
                                      "tolm not available",
                                      "configured to always choose CPU",
                                      "configured to always choose GPU",
                                      "retrying on GPU error",
                                      "work query",
                                      "under threshold",
                                      "over threshold",
                                      "excluded by user"};
  // Only issueAlwaysGpu and issueOverThreshold count as GPU, so reason 7 logs "GPU" with "over
  // threshold".
  logIssuing(goesToGpu(reason) ? "GPU" : "CPU", texts[reason]);
}

void logGpuFailure(GpuStatus status) {
  const char* text = tolmGetStatusString(status);
  // A null status string is logged as empty text.
  logLine("tolm error: %s\n", text != nullptr ? text : "");
  logLine("tolm error: Retrying with CPU\n");
}

}  // namespace tolm::gpu
