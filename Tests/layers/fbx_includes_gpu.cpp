// The FBX reader does not declare the GPU layer: this must not compile.
#include "gpu/Device.h"

int LayerProbeUndeclared()
{
    return 0;
}
