/*
 * Compiles TForgeArchive<Tv26Layout, Tv26Forge> once, with the read, export and rebuild code
 * included.
 */
#include "anvil/v26.h"

#include "anvil/archive_export_impl.h"
#include "anvil/archive_read_impl.h"
#include "anvil/archive_rebuild_impl.h"

namespace kestrin::anvil {

template class TForgeArchive<Tv26Layout, Tv26Forge>;

}  // namespace kestrin::anvil
