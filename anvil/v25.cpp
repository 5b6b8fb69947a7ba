#include "anvil/v25.h"

#include "anvil/archive_export.h"
#include "anvil/archive_read.h"
#include "anvil/archive_rebuild.h"

namespace kestrin::anvil {

template class TForgeArchive<Tv25Layout, Tv25Forge>;

}  // namespace kestrin::anvil
