// The crossover thresholds: one process-wide int per routine name, with its
// built-in default, and the crossover list that may change them at start-up.
#pragma once

#include <cstdint>
#include <cstdio>

#include "link/dispatch/state.h"

// X(name, default) for each of the 200 entries.
#define TOLM_CROSSOVER_ENTRIES(X)                                                                                      \
  /* 256 */                                                                                                            \
  X(dstebz, 256)                                                                                                       \
  X(sstebz, 256) /* 512 */                                                                                             \
  X(cheev, 512)                                                                                                        \
  X(cheevx, 512)                                                                                                       \
  X(chemv, 512)                                                                                                        \
  X(csteqr, 512)                                                                                                       \
  X(csymv, 512) X(dsteqr, 512) X(dsyev, 512) X(dsyevx, 512) X(dsymv, 512) X(ssteqr, 512) X(ssyev, 512) X(ssyevx, 512)  \
      X(ssymv, 512) X(zheev, 512) X(zheevx, 512) X(zhemv, 512) X(zsteqr, 512) X(zsymv, 512) /* 1024 */                 \
      X(cbdsqr, 1024) X(cgbtrf, 1024) X(cgeev, 1024) X(cgehrd, 1024) X(cgetri, 1024) X(cgetrs, 1024) X(cherdb, 1024)   \
          X(cpbtrf, 1024) X(cposv, 1024) X(cpotrf, 1024) X(cpotri, 1024) X(cpotrs, 1024) X(ctrtri, 1024)               \
              X(ctrtrs, 1024) X(cunghr, 1024) X(dbdsqr, 1024) X(dgbtrf, 1024) X(dgeev, 1024) X(dgehrd, 1024)           \
                  X(dgetri, 1024) X(dgetrs, 1024) X(dorghr, 1024) X(dpbtrf, 1024) X(dposv, 1024) X(dpotrf, 1024)       \
                      X(dpotri, 1024) X(dpotrs, 1024) X(dsyrdb, 1024) X(dtrtri, 1024) X(dtrtrs, 1024) X(sbdsqr, 1024)  \
                          X(sgbtrf, 1024) X(sgeev, 1024) X(sgehrd, 1024) X(sgetri, 1024) X(sgetrs, 1024)               \
                              X(sorghr, 1024) X(spbtrf, 1024) X(sposv, 1024) X(spotrf, 1024) X(spotri, 1024)           \
                                  X(spotrs, 1024) X(ssyrdb, 1024) X(strtri, 1024) X(strtrs, 1024) X(zbdsqr, 1024)      \
                                      X(zgbtrf, 1024) X(zgeev, 1024) X(zgehrd, 1024) X(zgetri, 1024) X(zgetrs, 1024)   \
                                          X(zherdb, 1024) X(zpbtrf, 1024) X(zposv, 1024) X(zpotrf, 1024)               \
                                              X(zpotri, 1024) X(zpotrs, 1024) X(ztrtri, 1024) X(ztrtrs, 1024)          \
                                                  X(zunghr, 1024) /* 262144 */                                         \
      X(chemm, 262144) X(cher2k, 262144) X(cherk, 262144) X(csymm, 262144) X(csyr2k, 262144) X(csyrk, 262144)          \
          X(ctrmm, 262144) X(ctrsm, 262144) X(dsymm, 262144) X(dsyr2k, 262144) X(dsyrk, 262144) X(dtrmm, 262144)       \
              X(dtrsm, 262144) X(ssymm, 262144) X(ssyr2k, 262144) X(ssyrk, 262144) X(strmm, 262144) X(strsm, 262144)   \
                  X(zhemm, 262144) X(zher2k, 262144) X(zherk, 262144) X(zsymm, 262144) X(zsyr2k, 262144)               \
                      X(zsyrk, 262144) X(ztrmm, 262144) X(ztrsm, 262144) /* 1048576 */                                 \
      X(cgebrd, 1048576) X(cgelqf, 1048576) X(cgels, 1048576) X(cgeqlf, 1048576) X(cgeqrf, 1048576)                    \
          X(cgeqrfp, 1048576) X(cgerqf, 1048576) X(cgesdd, 1048576) X(cgesv, 1048576) X(cgesvd, 1048576)               \
              X(cgetrf, 1048576) X(cgglse, 1048576) X(cungbr, 1048576) X(cunglq, 1048576) X(cungql, 1048576) X(        \
                  cungqr, 1048576) X(cungrq, 1048576) X(cunmlq, 1048576) X(cunmql, 1048576) X(cunmqr, 1048576)         \
                  X(cunmrq, 1048576) X(dgebrd, 1048576) X(dgelqf, 1048576) X(dgels, 1048576) X(dgeqlf, 1048576) X(     \
                      dgeqrf, 1048576) X(dgeqrfp, 1048576) X(dgerqf, 1048576) X(dgesdd, 1048576) X(dgesv, 1048576)     \
                      X(dgesvd, 1048576) X(dgetrf, 1048576) X(dgglse, 1048576) X(dorgbr, 1048576) X(dorglq, 1048576)   \
                          X(dorgql, 1048576) X(dorgqr, 1048576) X(dorgrq, 1048576) X(dormlq, 1048576)                  \
                              X(dormql, 1048576) X(dormqr, 1048576) X(dormrq, 1048576) X(dsgesv, 1048576)              \
                                  X(sgebrd, 1048576) X(sgelqf, 1048576) X(sgels, 1048576) X(sgeqlf, 1048576) X(        \
                                      sgeqrf, 1048576) X(sgeqrfp, 1048576) X(sgerqf, 1048576) X(sgesdd, 1048576)       \
                                      X(sgesv, 1048576) X(sgesvd, 1048576) X(sgetrf, 1048576) X(sgglse, 1048576) X(    \
                                          sorgbr, 1048576) X(sorglq, 1048576) X(sorgql, 1048576) X(sorgqr, 1048576)    \
                                          X(sorgrq, 1048576) X(sormlq, 1048576) X(sormql, 1048576) X(sormqr, 1048576)  \
                                              X(sormrq, 1048576) X(zcgesv, 1048576) X(zgebrd, 1048576)                 \
                                                  X(zgelqf, 1048576) X(zgels, 1048576) X(zgeqlf, 1048576)              \
                                                      X(zgeqrf, 1048576) X(zgeqrfp, 1048576) X(zgerqf, 1048576)        \
                                                          X(zgesdd, 1048576) X(zgesv, 1048576) X(zgesvd, 1048576)      \
                                                              X(zgetrf, 1048576) X(zgglse, 1048576) X(zungbr, 1048576) \
                                                                  X(zunglq, 1048576) X(zungql, 1048576)                \
                                                                      X(zungqr, 1048576) X(zungrq, 1048576)            \
                                                                          X(zunmlq, 1048576) X(zunmql, 1048576)        \
                                                                              X(zunmqr, 1048576)                       \
                                                                                  X(zunmrq, 1048576) /* 4194304 */     \
      X(cgemm, 4194304) X(dgemm, 4194304) X(sgemm, 4194304) X(zgemm, 4194304)                        /* 1073741824 */  \
      X(cggrqf, 1073741824) X(dggrqf, 1073741824) X(sggrqf, 1073741824) X(zggrqf, 1073741824)

namespace tolm {

// The value a crossover list's "never" stores in place of a number. applyLine rejects any number
// that is negative or whose lower 32 bits read as 0 or less, so -1 reaches a threshold only
// through "never". For example, "dgemm=never" sets crossover_dgemm to -1, while "dgemm=-1" is
// logged as invalid and leaves the default 4194304 in place.
constexpr int32_t thresholdNever = -1;

// Declares one hidden int per X entry, named crossover_ plus the routine name (crossover_dgemm,
// crossover_sstebz). crossover.cpp defines each one with the default from its X, and applyLine may
// overwrite it once the list is read. Because they are hidden, the thresholds are shared across
// this library's files but not exported from it.
#define TOLM_DECLARE_THRESHOLD(name, value) TOLM_HIDDEN extern int32_t crossover_##name;
// Expands the declaration for every entry, so each name in crossoverTable has a declared variable
// of the same routine name.
TOLM_CROSSOVER_ENTRIES(TOLM_DECLARE_THRESHOLD)
#undef TOLM_DECLARE_THRESHOLD

struct CrossoverEntry {
  // The routine name as a NUL-terminated string. The longest names, such as dgeqrfp, have seven
  // letters, which leaves one byte for the terminator. applyLine matches it exactly and
  // case-sensitively against the text before a line's '='. So "DGEMM=100" or "dgemm =100" matches
  // no entry and changes nothing, and no error line is logged.
  char name[8];
  // The threshold variable this entry names. The table itself is const, but applyLine writes a
  // parsed value or thresholdNever through this pointer, so every reader of crossover_<name> sees
  // the change.
  int32_t* threshold;
};

// The size of crossoverTable, which crossover.cpp fills with one initializer per X entry, in list
// order. The number has to equal the count of entries in TOLM_CROSSOVER_ENTRIES: a list with more
// entries would not compile against this bound.
constexpr int crossoverEntryCount = 200;
// applyLine scans this table in order for each list line. The first entry whose name matches takes
// the value, and a verbose run logs the setting. For example, the line "dpotrf=0x800" is read by
// strtol with base 0, so crossover_dpotrf goes from its default 1024 to 2048.
TOLM_HIDDEN extern const CrossoverEntry crossoverTable[crossoverEntryCount];

// Applies the lines of an open crossover list to the table: 0, or the error
// number of a failed read.
TOLM_HIDDEN int parseCrossoverList(FILE* list);

}  // namespace tolm
