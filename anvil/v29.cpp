#include "anvil/v29.h"

#include "anvil/archive_export_impl.h"
#include "anvil/archive_read_impl.h"
#include "anvil/archive_rebuild_impl.h"

namespace kestrin::anvil {

template class TForgeArchive<Tv29Layout, Tv29Forge>;

}  // namespace kestrin::anvil
