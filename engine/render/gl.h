#pragma once
// The one place that pulls in the GL ES 3.0 API, so a platform switch touches one include.
#include <GLES3/gl3.h>
