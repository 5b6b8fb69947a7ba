#include "anvil/v27.h"

#include "anvil/archive_export.h"
#include "anvil/archive_read.h"
#include "anvil/archive_rebuild.h"

namespace kestrin::anvil {

template class TForgeArchive<Tv27Layout, Tv27Forge>;

}  // namespace kestrin::anvil
