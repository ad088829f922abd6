#include "Kalvio/SelfPruningMemoryPool.h"

#include "Kalvio/HostMemoryResource.h"

// The pool every plug-in installs.
template class SelfPruningMemoryPool<HostMemoryResource, true>;
