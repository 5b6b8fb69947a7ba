/*
 * Compiles Archive<LayoutV27> once, with the read, export and rebuild code included.
 */
#include "anvil/v27.h"

#include "anvil/archive_export_impl.h"
#include "anvil/archive_read_impl.h"
#include "anvil/archive_rebuild_impl.h"

namespace kestrin::anvil {

template class Archive<LayoutV27>;

}  // namespace kestrin::anvil
