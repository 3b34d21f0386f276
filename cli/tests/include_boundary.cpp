// Built only by cli_include_boundary_test, which expects it not to build: a
// source of the host that includes a header of src/ outside the few the host
// may use (levorant_host_headers) does not find it.
#include "calculator/result_sentence.h"
