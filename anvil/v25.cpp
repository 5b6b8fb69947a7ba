/*
 * Compiles Archive<LayoutV25> once, with the read, export and rebuild code included.
 */
#include "anvil/v25.h"

#include "anvil/archive_export_impl.h"
#include "anvil/archive_read_impl.h"
#include "anvil/archive_rebuild_impl.h"

namespace kestrin::anvil {

template class Archive<LayoutV25>;

}  // namespace kestrin::anvil
