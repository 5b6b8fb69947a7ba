#include "anvil/v29.h"

#include "anvil/archive_export.h"
#include "anvil/archive_read.h"
#include "anvil/archive_rebuild.h"

namespace kestrin::anvil {

template class TForgeArchive<Tv29Layout, Tv29Forge>;

}  // namespace kestrin::anvil
