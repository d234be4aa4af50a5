// A plug-in whose thread-local data is of the initial-exec model: the loader
// places it in the static TLS block, which it gives back on dlclose only
// when the plug-in's part is the last one there.
extern "C" {

__attribute__((visibility("default"), tls_model("initial-exec"))) thread_local char pluginScratch[56];

__attribute__((visibility("default"))) int pluginTouch(int value) {
  volatile char* slot = &pluginScratch[value % 56];
  *slot = static_cast<char>(value);
  return *slot;
}
}
