// A program that opens a module, as an interpreter opens an extension, and
// runs one of its scenarios: host MODULE local|global SCENARIO MODE.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 5) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | (std::strcmp(argv[2], "global") == 0 ? RTLD_GLOBAL : RTLD_LOCAL));
  if (module == nullptr) {
    std::printf("%s\n", dlerror());
    return 2;
  }
  auto run = reinterpret_cast<int (*)(const char*, char)>(dlsym(module, "runScenario"));
  return run(argv[3], argv[4][0]);
}
