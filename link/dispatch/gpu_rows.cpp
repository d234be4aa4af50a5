// The GPU-routed routines: the LAPACK ones, the BLAS ones, and the gemv
// routines, which log like them but always run on the CPU.
#include "link/dispatch/gpu_dispatch.h"

// Rows are laid out as tables.
// clang-format off

namespace {
using namespace ::tolm::rows;
using ::tolm::gpu::size;
}  // namespace

// routine, arguments, kind, GPU function, size measure, workspace query / pivots
GPU_ROW(sgels, 11, lapack, tolmSgels, size(p2, p3), scalars(p2, p3, p4, p6, p8, p10), query(p10, real(p9)))
GPU_ROW(cgels, 11, lapack, tolmCgels, size(p2, p3), scalars(p2, p3, p4, p6, p8, p10), query(p10, real(p9)))
GPU_ROW(sgeqrf, 8, lapack, tolmSgeqrf, size(p1, p2), scalars(p1, p2, p4, p7), query(p7, real(p6)))
GPU_ROW(cgeqrf, 8, lapack, tolmCgeqrf, size(p1, p2), scalars(p1, p2, p4, p7), query(p7, real(p6)))
GPU_ROW(sgesv, 8, lapack, tolmSgesv, size(p1, p2), scalars(p1, p2, p4, p7), convert(out(p5), p1))
GPU_ROW(cgesv, 8, lapack, tolmCgesv, size(p1, p2), scalars(p1, p2, p4, p7), convert(out(p5), p1))
GPU_ROW(sgesvd, 14, lapack, tolmSgesvd, size(p3, p4), scalars(p3, p4, p6, p9, p11, p13), query(p13, real(p12)))
// RWORK has no element when min(M, N) is 0.
GPU_ROW(cgesvd, 15, lapack, tolmCgesvd, size(p3, p4), scalars(p3, p4, p6, p9, p11, p13),
    query(p13, real(p12), real(p14, min(p3, p4) > 0)))
GPU_ROW(sgetrf, 6, lapack, tolmSgetrf, size(p1, p2), scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
GPU_ROW(cgetrf, 6, lapack, tolmCgetrf, size(p1, p2), scalars(p1, p2, p4), convert(out(p5), min(p1, p2)))
GPU_ROW(sgglse, 13, lapack, tolmSgglse, size(p1, p2), scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))
GPU_ROW(cgglse, 13, lapack, tolmCgglse, size(p1, p2), scalars(p1, p2, p3, p5, p7, p12), query(p12, real(p11)))

GPU_ROW(sgemm, 13, blas, tolmSgemm, size(p3, p4, p5), scalars(p3, p4, p5, p8, p10, p13))
GPU_ROW(dgemm, 13, blas, tolmDgemm, size(p3, p4, p5), scalars(p3, p4, p5, p8, p10, p13))
GPU_ROW(cgemm, 13, blas, tolmCgemm, size(p3, p4, p5), scalars(p3, p4, p5, p8, p10, p13))
GPU_ROW(zgemm, 13, blas, tolmZgemm, size(p3, p4, p5), scalars(p3, p4, p5, p8, p10, p13))
GPU_ROW(ssymm, 12, blas, tolmSsymm, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(dsymm, 12, blas, tolmDsymm, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(csymm, 12, blas, tolmCsymm, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(zsymm, 12, blas, tolmZsymm, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(chemm, 12, blas, tolmChemm, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(zhemm, 12, blas, tolmZhemm, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(ssyrk, 10, blas, tolmSsyrk, size(p3, p4), scalars(p3, p4, p7, p10))
GPU_ROW(dsyrk, 10, blas, tolmDsyrk, size(p3, p4), scalars(p3, p4, p7, p10))
GPU_ROW(csyrk, 10, blas, tolmCsyrk, size(p3, p4), scalars(p3, p4, p7, p10))
GPU_ROW(zsyrk, 10, blas, tolmZsyrk, size(p3, p4), scalars(p3, p4, p7, p10))
GPU_ROW(cherk, 10, blas, tolmCherk, size(p3, p4), scalars(p3, p4, p7, p10))
GPU_ROW(zherk, 10, blas, tolmZherk, size(p3, p4), scalars(p3, p4, p7, p10))
GPU_ROW(ssyr2k, 12, blas, tolmSsyr2k, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(dsyr2k, 12, blas, tolmDsyr2k, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(csyr2k, 12, blas, tolmCsyr2k, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(zsyr2k, 12, blas, tolmZsyr2k, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(cher2k, 12, blas, tolmCher2k, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(zher2k, 12, blas, tolmZher2k, size(p3, p4), scalars(p3, p4, p7, p9, p12))
GPU_ROW(strsm, 11, blas, tolmStrsm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(dtrsm, 11, blas, tolmDtrsm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(ctrsm, 11, blas, tolmCtrsm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(ztrsm, 11, blas, tolmZtrsm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(strmm, 11, blas, tolmStrmm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(dtrmm, 11, blas, tolmDtrmm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(ctrmm, 11, blas, tolmCtrmm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(ztrmm, 11, blas, tolmZtrmm, size(p5, p6), scalars(p5, p6, p9, p11))
GPU_ROW(ssymv, 10, blas, tolmSsymv, size(p2), scalars(p2, p5, p7, p10))
GPU_ROW(dsymv, 10, blas, tolmDsymv, size(p2), scalars(p2, p5, p7, p10))
GPU_ROW(chemv, 10, blas, tolmChemv, size(p2), scalars(p2, p5, p7, p10))
GPU_ROW(zhemv, 10, blas, tolmZhemv, size(p2), scalars(p2, p5, p7, p10))

// Call line from the GPU function's argument kinds; no GPU call.
GEMV_ROW(sgemv, 11, tolmSgemv, scalars(p2, p3, p6, p8, p11))
GEMV_ROW(dgemv, 11, tolmDgemv, scalars(p2, p3, p6, p8, p11))
GEMV_ROW(cgemv, 11, tolmCgemv, scalars(p2, p3, p6, p8, p11))
GEMV_ROW(zgemv, 11, tolmZgemv, scalars(p2, p3, p6, p8, p11))
