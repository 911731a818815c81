// Eight pixels a step with AVX2 (texel gathers included). The build compiles this file alone
// with -mavx2; nothing in it runs unless the CPU reports AVX2 (see SpanKernels.cpp).
#if defined(__AVX2__)
#define PQ_SPAN_WIDTH 8
#define PQ_SPAN_TABLE kAvx2Kernels
#define PQ_SPAN_NAME "avx2"
#include "engine/backend/SpanKernels.inc"
#endif
