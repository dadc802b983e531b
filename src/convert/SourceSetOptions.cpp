/*
 * Holds a source item type together with the source options that the published session object
 * factory makes for that type.
 */
#include "convert/SourceSetOptions.h"

#include "convert/ConvertSessionObjectFactory.h"
#include "convert/SourceOptions.h"

TSourceSetOptions::TSourceSetOptions(std::string itemType)
    : ItemType(std::move(itemType)), SourceOptions(PublishedSessionObjectFactory().NewSourceOptions(ItemType)) {}

TSourceSetOptions::~TSourceSetOptions() = default;
