/* A library of one function, which the report-cost host opens and closes
   again and again while it reports. */
__attribute__((visibility("default"))) int trivialFunction(void) { return 1; }
