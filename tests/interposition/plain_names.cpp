// Another library in the process's global scope that exports two routines
// under their plain names; it only records that it was called.
extern "C" {
__attribute__((visibility("default"))) const char* plainNameCalled = nullptr;
__attribute__((visibility("default"))) void sgetrf(void*, void*, void*, void*, void*, void*) {
  plainNameCalled = "sgetrf";
}
__attribute__((visibility("default"))) void dgemm(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                                                  void*, void*, void*) {
  plainNameCalled = "dgemm";
}
}
