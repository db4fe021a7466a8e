/*
 * Defines a registration hook that leaves the given registry unchanged.
 */
#include "engine/assets/ComponentRegistry.h"

namespace nf {

void registerEngineComponents(ComponentRegistry& registry) { (void)registry; }

} // namespace nf
