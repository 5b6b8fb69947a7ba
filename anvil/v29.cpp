/*
 * Compiles Archive<LayoutV29> once, with the read, export and rebuild code included.
 */
#include "anvil/v29.h"

#include "anvil/archive_export_impl.h"
#include "anvil/archive_read_impl.h"
#include "anvil/archive_rebuild_impl.h"

namespace kestrin::anvil {

template class Archive<LayoutV29>;

}  // namespace kestrin::anvil
