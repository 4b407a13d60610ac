// The shared library pemtrix: every export lives in pemtrix_core, linked in
// whole so that the exports of include/pemtrix/Pemtrix.h are kept.
#include "pemtrix/Pemtrix.h"
