// One pixel a step: the reference every vector table must match, and the table for CPUs
// without SSE2.
#define PQ_SPAN_WIDTH 1
#define PQ_SPAN_TABLE kScalarKernels
#define PQ_SPAN_NAME "scalar"
#include "engine/backend/SpanKernels.inc"
