// A library of one function.
extern "C" __attribute__((visibility("default"))) int trivialFunction() { return 1; }
