/*
 * The map's default item count comes from the source set, which must be set before the count is
 * asked for.
 */
#include "convert/ItemMapOptions.h"

#include "convert/SourceSetOptions.h"

int TItemMapOptions::GetItemCount() const { return SourceSetOptions->GetItemCount(); }
