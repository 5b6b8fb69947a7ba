#include "anvil/v26.h"

#include "anvil/archive_export.h"
#include "anvil/archive_read.h"
#include "anvil/archive_rebuild.h"

namespace kestrin::anvil {

template class TForgeArchive<Tv26Layout, Tv26Forge>;

}  // namespace kestrin::anvil
