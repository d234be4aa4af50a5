// What libtolm_lapack_link takes from the GPU library and the status store.
#pragma once

#include "interfaces/tolm_lapack.h"
