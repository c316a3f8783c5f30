// The FBX reader declares the window layer (it sizes its inflate pool by the usable processors):
// this compiles.
#include "window/SystemServices.h"

int LayerProbeDeclared()
{
    return Platform::GetUsableProcessorCount();
}
