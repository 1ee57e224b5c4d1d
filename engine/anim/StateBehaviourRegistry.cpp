/*
 * Compiles the registry template's members once here; the header declares this instantiation
 * extern.
 */
#include "engine/anim/StateBehaviourRegistry.h"

template class eng::NamedFactory<eng::StateMachineBehaviour>;
