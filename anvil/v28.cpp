/*
 * Compiles TForgeArchive<Tv28Layout, Tv28Forge> once, with the export, read and rebuild headers
 * included.
 */
#include "anvil/v28.h"

#include "anvil/archive_export.h"
#include "anvil/archive_read.h"
#include "anvil/archive_rebuild.h"

namespace kestrin::anvil {

template class TForgeArchive<Tv28Layout, Tv28Forge>;

}  // namespace kestrin::anvil
