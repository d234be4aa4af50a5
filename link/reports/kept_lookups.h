// Lookups made once: where an object's reference to a name was found to
// lead, kept while the object and the definition's object stay loaded.
#pragma once

#include <link.h>

#include "link/dispatch/state.h"

namespace tolm {

// The definition an object's reference to name was found to lead to, with
// whether the loader keeps the definition's object loaded while the object
// is (kept); null where none is kept. Kept from
// when it is found (the lookup holds both objects then) for as long as the
// object and the definition's object are the same loads. For the error
// reporter (reporter), where a library's reference leads; for a routine,
// the definition that an object's lookup reaches without this library.
TOLM_HIDDEN void* keptLookup(const link_map* object, const char* name, bool reporter, bool& kept);
TOLM_HIDDEN void keepLookup(const link_map* object, const char* name, bool reporter, void* definition, bool kept);

}  // namespace tolm
