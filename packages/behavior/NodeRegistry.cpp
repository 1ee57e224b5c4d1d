/*
 * Holds the single explicit instantiation behind the header's extern template declaration.
 */
#include "packages/behavior/NodeRegistry.h"

template class eng::NamedFactory<behavior::Node>;
