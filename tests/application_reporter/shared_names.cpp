// Names a reporter's module exports that a library loaded at start-up (the
// same source, built with SHADOWING) exports too, and a name of the
// module's own (tolm_own_name).
#define EXPORTED extern "C" __attribute__((visibility("default")))
#define SHARED(n) \
  EXPORTED int tolm_shared_##n() { return 1; }
#define FOUR(a) SHARED(a##0) SHARED(a##1) SHARED(a##2) SHARED(a##3)
#define SIXTEEN(a) FOUR(a##0) FOUR(a##1) FOUR(a##2) FOUR(a##3)

#ifndef SHADOWING
EXPORTED int tolm_own_name() { return 1; }
#endif

// clang-format off
SIXTEEN(0) SIXTEEN(1) SIXTEEN(2) SIXTEEN(3)
