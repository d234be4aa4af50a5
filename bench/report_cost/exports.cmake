# Writes OUTPUT, a C source of COUNT exported functions (a multiple of 100):
# the bulk of a library's dynamic symbol table.
#   cmake -DOUTPUT=exports.c -DCOUNT=25000 -P exports.cmake
file(WRITE ${OUTPUT}.tmp "/* Written by exports.cmake. */\n#define EXPORT __attribute__((visibility(\"default\")))\n")
math(EXPR hundreds "${COUNT} / 100 - 1")
foreach(h RANGE ${hundreds})
  set(text "")
  foreach(i RANGE 0 99)
    string(APPEND text "EXPORT int report_cost_export_${h}_${i}(int x) { return x + ${h} * 100 + ${i}; }\n")
  endforeach()
  file(APPEND ${OUTPUT}.tmp "${text}")
endforeach()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
