/*
 * A run's items are counted by the source set, which must be set first.
 */
#include "convert/maps/ItemMapOptions.h"

#include "convert/source/SourceSetOptions.h"

int TItemMapOptions::GetItemCount() const { return SourceSetOptions->GetItemCount(); }
