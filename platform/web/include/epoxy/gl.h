// The web build draws with WebGL2: the renderer's GL names come from
// the GLES 3.0 headers instead of libepoxy.
#pragma once
#include <GLES3/gl3.h>
