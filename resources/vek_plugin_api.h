/* C interface between VEK and its native operation libraries.
 * Shared verbatim by the host and every plug-in; plain C, no exception crosses it.
 * Dense row-major float64 only. Rank 2, nonempty. Buffers owned by caller. */
#ifndef VEK_PLUGIN_API_H
#define VEK_PLUGIN_API_H

#include <stdint.h>

#if defined(_WIN32)
#  define VEK_CALL __cdecl
#  if defined(VEK_PLUGIN_BUILD)
#    define VEK_EXPORT __declspec(dllexport)
#  else
#    define VEK_EXPORT
#  endif
#else
#  define VEK_CALL
#  define VEK_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VEK_ABI_VERSION 1u
#define VEK_MAX_ELEMENTS UINT64_C(16777216)
#define VEK_F64 1u

/* Result codes of VekInvoke. */
#define VEK_OK 0
#define VEK_INVALID 1
#define VEK_SHAPE 2
#define VEK_CAPACITY 3
#define VEK_UNKNOWN 4
#define VEK_CANCELLED 5
#define VEK_INTERNAL 6

/* One operand; every record starts with its own size, checked by the receiver. */
typedef struct VekInput {
    uint32_t size;      /* 48 */
    uint32_t type;      /* VEK_F64 */
    uint32_t rank;      /* 2 */
    uint32_t reserved;  /* 0 */
    uint64_t rows;      /* >= 1 */
    uint64_t cols;      /* >= 1 */
    uint64_t count;     /* rows * cols */
    const double* data; /* row after row */
} VekInput;

/* The result. Shape query: capacity 0 and data null, the library sets only
 * type, rank, rows and cols. Fill: data holds capacity doubles. */
typedef struct VekOutput {
    uint32_t size;      /* 48, set by the caller */
    uint32_t type;      /* set by the library */
    uint32_t rank;      /* set by the library */
    uint32_t reserved;  /* 0 */
    uint64_t rows;      /* set by the library */
    uint64_t cols;      /* set by the library */
    uint64_t capacity;  /* doubles that data can hold */
    double* data;
} VekOutput;

/* Nonzero means: stop. */
typedef int32_t (VEK_CALL *VekCancel)(void* user);

/* Optional call context; the pointer passed to VekInvoke may be null. */
typedef struct VekContext {
    uint32_t size;       /* 24 */
    uint32_t reserved;   /* 0 */
    VekCancel cancelled; /* may be null */
    void* user;          /* passed unchanged to cancelled */
} VekContext;

/* Runs one operation and returns a result code. */
typedef int32_t (VEK_CALL *VekInvoke)(const char* operation_id, const VekInput* inputs,
                                      uint32_t input_count, VekOutput* output,
                                      const VekContext* context);

/* The library's table. */
typedef struct VekApi {
    uint32_t size;          /* 24 */
    uint32_t version;       /* VEK_ABI_VERSION */
    const char* library_id; /* the "id" of the library's manifest */
    VekInvoke invoke;       /* never null */
} VekApi;

typedef const VekApi* (VEK_CALL *VekGetApi)(uint32_t version);

/* Returns immutable plugin-owned table valid until unload, or NULL.
 * Only VEK_ABI_VERSION is answered; any other version yields NULL. */
VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t version);

#ifdef __cplusplus
}
#endif

#endif /* VEK_PLUGIN_API_H */
