// PENDING: Real48 conversions.
#include "store/real48.h"
double Real48ToDouble(Real48) { return 0; }
Real48 DoubleToReal48(double, bool& ok) { ok = true; return {}; }
Real48 DoubleToReal48(double value) { bool ok; return DoubleToReal48(value, ok); }
