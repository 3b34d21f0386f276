/* The library's estimate and filing-type names for the extension's C code:
 * a C interface over the C++ headers of src/ (calculator/estimate.h and
 * brackets/filing_type_names.h). Nothing here can fail or throw. */
#ifndef LEVORANT_POSTGRES_ESTIMATE_BRIDGE_H
#define LEVORANT_POSTGRES_ESTIMATE_BRIDGE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "levorant.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One estimate: the float32 amounts that TaxCalculator's sentence shows. */
typedef struct LevorantEstimate {
  float income;
  float tax;
  float rate_percent;
} LevorantEstimate;

/* Whether `type` is a filing type (1 to 4). */
bool levorant_is_filing_type(int32_t type);

/* The estimate for a filing type that levorant_is_filing_type accepts and a
 * NUL-terminated UTF-16 income text. */
LevorantEstimate levorant_estimate(int32_t type, const LevorantChar* income);

/* An estimate, if one was made. */
typedef struct LevorantMaybeEstimate {
  LevorantEstimate estimate;
  bool made;
} LevorantMaybeEstimate;

/* The same for the double that an income text reads as, a finite double or
 * an infinity (ComputeReadEstimate), and any filing type: none for one that
 * levorant_is_filing_type refuses. One call a row, where a check and an
 * estimate would be two, and returned in registers, not through memory. */
LevorantMaybeEstimate levorant_read_estimate(int32_t type, double read);

/* The filing type that the `length` bytes at `name` name ("2", "joint",
 * "Married-Jointly": the command line's names, in any ASCII case), or 0. */
int32_t levorant_filing_type_named(const char* name, size_t length);

/* Every name, grouped by filing type, for messages:
 * "1 or single; 2, joint or married-jointly; ...". */
const char* levorant_filing_type_names(void);

#ifdef __cplusplus
}
#endif

#endif
