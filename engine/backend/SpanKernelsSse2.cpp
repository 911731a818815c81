// Four pixels a step with SSE2, which every x86-64 CPU has.
#if defined(__SSE2__)
#define PQ_SPAN_WIDTH 4
#define PQ_SPAN_TABLE kSse2Kernels
#define PQ_SPAN_NAME "sse2"
#include "engine/backend/SpanKernels.inc"
#endif
